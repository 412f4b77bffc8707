// The small test stage, loaded from its scene data (tests/data/stage/stage.json): a platform,
// a wall tagged "Wall" at each side and the character. Ticks the scene the way the loop does,
// with input sampled first, and scripts fingers and keys in screen pixels (1080 x 1920, so the
// middle is at x 540).
#pragma once

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentCatalogue.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Body2D.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Animator.h"
#include "engine/runtime/Session.h"
#include "engine/scene/Scene.h"
#include "game/character/MainCharacterBehaviour.h"
#include "game/movement/JumpMovement.h"
#include "game/movement/LateralMovement.h"
#include "game/player/PlayerComponents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace murk::testing {

constexpr float LeftHalfX = 200.0f;
constexpr float RightHalfX = 900.0f;

// Input for one tick.
struct Frame {
    engine::InputFrame input;

    Frame& Down(int finger, float x) { return Finger(engine::InputFrame::FingerEvent::Kind::Down, finger, x); }
    Frame& Move(int finger, float x) { return Finger(engine::InputFrame::FingerEvent::Kind::Move, finger, x); }
    Frame& Up(int finger, float x = 0.0f) { return Finger(engine::InputFrame::FingerEvent::Kind::Up, finger, x); }
    Frame& Cancel(int finger) { return Finger(engine::InputFrame::FingerEvent::Kind::Cancel, finger, 0.0f); }
    Frame& KeyDown(engine::Key key) { return KeyEdge(key, true); }
    Frame& KeyUp(engine::Key key) { return KeyEdge(key, false); }

private:
    Frame& Finger(engine::InputFrame::FingerEvent::Kind kind, int finger, float x) {
        input.fingers.push_back({kind, finger, {x, 960.0f}});
        return *this;
    }
    Frame& KeyEdge(engine::Key key, bool down) {
        input.keys.push_back({key, down});
        return *this;
    }
};

// The log's lines, kept for the test instead of printed.
class LogLines {
public:
    LogLines() {
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) {
            std::lock_guard lock(m_mutex);
            m_lines.emplace_back(line);
        });
    }
    ~LogLines() { engine::Log::SetSink({}); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // Lines without their time stamp ("info: ...").
    std::vector<std::string> Texts() const {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> texts;
        for (const std::string& line : m_lines) texts.push_back(line.substr(line.find("] ") + 2));
        return texts;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// A fresh engine session (seed 1) on a portrait screen for every test; first in, last out.
class EngineReset {
public:
    EngineReset() { engine::Screen::SetSize(1080, 1920); }

private:
    static engine::SessionSettings Settings() {
        engine::SessionSettings settings;
        settings.seed = 1;
        return settings;
    }
    const engine::Session m_session{Settings()};
};

// One tick as the loop runs it: input first, then the scene.
inline void Tick(engine::Scene& scene, const Frame& frame = {}) {
    engine::Input::Sample(frame.input);
    scene.Tick();
}

class StageTest : public ::testing::Test {
protected:
    StageTest() {
        m_oldRoot = engine::Assets::Root();
        engine::Assets::SetRoot(MURK_TEST_DATA);
        engine::RegisterEngineComponents(m_catalogue);
        RegisterPlayerComponents(m_catalogue);
        engine::LoadScene(scene, "stage/stage.json", m_catalogue);
        characterObject = scene.Find("Stage/Character");
        character = characterObject->GetComponent<MainCharacterBehaviour>();
        movement = characterObject->GetComponent<LateralMovement>();
        jump = characterObject->GetComponent<JumpMovement>();
        body = characterObject->GetComponent<engine::Body2D>();
        animator = characterObject->GetComponent<engine::Animator>();
    }
    ~StageTest() override { engine::Assets::SetRoot(m_oldRoot); }

    void Step(const Frame& frame = {}) { Tick(scene, frame); }
    void StepFor(float seconds) {
        const auto ticks = static_cast<int>(std::lround(seconds / engine::Time::FrameTime()));
        for (int i = 0; i < ticks; ++i) Step();
    }
    engine::Vec3 Position() const { return characterObject->GetTransform().Position(); }

    EngineReset reset;
    LogLines log;

private:
    engine::ComponentCatalogue m_catalogue;
    std::string m_oldRoot;

protected:
    engine::Scene scene;
    engine::SceneObject* characterObject = nullptr;
    MainCharacterBehaviour* character = nullptr;
    LateralMovement* movement = nullptr;
    JumpMovement* jump = nullptr;
    engine::Body2D* body = nullptr;
    engine::Animator* animator = nullptr;
};

}  // namespace murk::testing
