// The wave stage, for the tests of the elements and their spawning: the real component catalogue,
// the stage (platform, walls and the wave scheduler's object from templates/waves.json, in
// tests/data/waves/stage.json), a fresh session, seed and log per test, ways to run the scene
// tick by tick, and stages of their own for the cases of a table.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentCatalogue.h"
#include "engine/data/SceneLoader.h"
#include "engine/runtime/Session.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"
#include "game/elements/spawning/LateralSpawningSystem.h"
#include "game/elements/spawning/PlatformSpawningSystem.h"
#include "game/elements/spawning/SpawningSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace murk::testing {

// The game's one catalogue, as the program registers it. It cannot be copied or moved, so it
// is filled in place, once for the binary.
struct WavesCatalogueHolder {
    WavesCatalogueHolder() {
        engine::RegisterEngineComponents(catalogue);
        RegisterGameComponents(catalogue);
    }
    engine::ComponentCatalogue catalogue;
};

inline const engine::ComponentCatalogue& WavesCatalogue() {
    static const WavesCatalogueHolder holder;
    return holder.catalogue;
}

// The wave stage (or another file under tests/data) loaded into scene.
inline void LoadWaveStage(engine::Scene& scene, const std::string& file = "waves/stage.json") {
    engine::LoadScene(scene, std::string(MURK_TEST_DATA) + "/" + file, WavesCatalogue());
}

// The lines the game writes, without their time stamp and level.
class WavesLog {
public:
    WavesLog() {
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            const auto at = line.find(": ");
            std::string text(at == std::string_view::npos ? line : line.substr(at + 2));
            (level == engine::LogLevel::Error ? errors : infos).push_back(std::move(text));
        });
    }
    ~WavesLog() { engine::Log::SetSink({}); }
    WavesLog(const WavesLog&) = delete;
    WavesLog& operator=(const WavesLog&) = delete;

    int CountInfo(const std::string& text) const {
        int n = 0;
        for (const auto& line : infos) n += line == text ? 1 : 0;
        return n;
    }
    int CountInfoStartingWith(const std::string& prefix) const {
        int n = 0;
        for (const auto& line : infos) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::vector<std::string> infos;
    std::vector<std::string> errors;
};

// One wave stage: a scene, the lines its game writes, the scheduler's object and its systems,
// and ways to run it tick by tick. A test holds one (WavesTest); a table whose cases each need
// a stage of their own makes one per case beside it.
class WaveStage {
public:
    WaveStage() = default;  // an empty scene, for a fixture that picks its stage file later
    explicit WaveStage(const std::string& file) { LoadStage(file); }
    WaveStage(const WaveStage&) = delete;
    WaveStage& operator=(const WaveStage&) = delete;

    void LoadStage(const std::string& file = "waves/stage.json") { LoadWaveStage(scene, file); }

    engine::SceneObject& SpawningObject() { return *scene.Find("Spawning"); }
    SpawningSystem& Scheduler() { return *SpawningObject().GetComponent<SpawningSystem>(); }
    PlatformSpawningSystem& Platform() { return *SpawningObject().GetComponent<PlatformSpawningSystem>(); }
    LateralSpawningSystem& Lateral() { return *SpawningObject().GetComponent<LateralSpawningSystem>(); }

    // The spawned objects still on stage (destroyed ones stay listed until the end of a tick).
    std::vector<engine::SceneObject*> Spawned() {
        std::vector<engine::SceneObject*> alive;
        for (engine::SceneObject* child : SpawningObject().Children())
            if (!child->IsDestroyed()) alive.push_back(child);
        return alive;
    }

    static std::int64_t TicksFor(double seconds) {
        return static_cast<std::int64_t>(std::llround(seconds / engine::Time::FrameTime()));
    }
    void Tick(std::int64_t ticks = 1) {
        for (std::int64_t i = 0; i < ticks; ++i) scene.Tick();
    }
    void TickSeconds(double seconds) { Tick(TicksFor(seconds)); }
    // Ticks until done() holds, at most maxSeconds; true when it held.
    template <typename Done>
    bool TickUntil(Done done, double maxSeconds) {
        const std::int64_t last = engine::Time::Tick() + TicksFor(maxSeconds);
        while (!done()) {
            if (engine::Time::Tick() >= last) return false;
            scene.Tick();
        }
        return true;
    }
    static double Now() { return engine::Time::GameTime(); }

    // Every wave table of the stage at one fixed value (min = max), for timelines by the tick.
    static void Fix(WaveSpawnInfo& info, float value) {
        info.startingWaveValues = {{value, value}};
        info.endlessWaveValues = {{value, value}};
    }
    void SetCounts(float pumpkins, float coins, float flyingPumpkins, float lowGhosts, float midGhosts) {
        Fix(Platform()._platformSpawners[0].waveSpawnInfo, pumpkins);
        Fix(Platform()._platformSpawners[1].waveSpawnInfo, coins);
        Fix(Lateral().lateralSpawners[0].waveSpawnInfo, flyingPumpkins);
        Fix(Lateral().lateralSpawners[1].waveSpawnInfo, lowGhosts);
        Fix(Lateral().lateralSpawners[2].waveSpawnInfo, midGhosts);
    }

    WavesLog log;  // before the scene: the scene may still log while it goes
    engine::Scene scene;
};

// A fresh session, seed and log per test, made before the stage and ended after it.
class WavesSession {
protected:
    static engine::SessionSettings Settings() {
        engine::SessionSettings settings;
        settings.seed = 20261222;
        settings.assetsFolder = MURK_SOURCE_ASSETS;
        return settings;
    }

    const engine::Session session{Settings()};
};

// The fixture of the element and spawning tests: a session, then the test's own wave stage
// (bases are made in the order they are listed and go in the reverse one).
class WavesTest : public ::testing::Test, protected WavesSession, public WaveStage {};

}  // namespace murk::testing
