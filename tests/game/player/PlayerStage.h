// The test stage with the player's whole side composed on it as the game root does: the
// desktop input from the platform factory on a root object, the progress record over the real
// preferences store (in a fresh folder), and the player's rules, with the analytics sink, the
// wave number, the continue question and the controls hint replaced by recording fakes.
#pragma once

#include "engine/platform/Preferences.h"
#include "game/analytics/IAnalyticEvents.h"
#include "game/elements/spawning/IWaveInfoService.h"
#include "game/generic/PlatformComponentFactory.h"
#include "game/generic/ServiceLocator.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerProgress.h"
#include "tests/game/fakes/FakeControlDisplay.h"
#include "tests/game/fakes/FakeElements.h"
#include "tests/game/fakes/FakeInteractionRequester.h"
#include "tests/game/fakes/FakeSocialPlatform.h"
#include "tests/game/fakes/FakeWaveInfoService.h"
#include "tests/game/fakes/RecordingAnalyticEvents.h"
#include "support/TempFolder.h"
#include "tests/game/fakes/TestStage.h"

#include <memory>
#include <string>
#include <vector>

namespace murk::testing {

class PlayerStageTest : public StageTest {
protected:
    PlayerStageTest() {
        engine::Preferences::Open(prefsFolder.Path());
        ServiceLocator<IAnalyticEvents>::Service = &analytics;
        ServiceLocator<IWaveInfoService>::Service = &waves;
        rootObject = &scene.CreateObject("Root");
        input = &PlatformComponentFactory::AddPlayerInputComponent(*rootObject);
        // Every turn, whoever asked for it, with the direction after it.
        (void)movement->OnChangedDirectionEvent().Subscribe([this](Direction d) {
            turns.push_back(d);
            turnPositions.push_back(Position());
        });
        (void)jump->OnJumpStateChanged().Subscribe([this](bool jumping) {
            (jumping ? takeOffs : landings).push_back(Position());
        });
    }
    ~PlayerStageTest() override {
        controller.reset();
        progress.reset();
        engine::Preferences::Close();
    }

    // The record and the rules, over a store that holds these values (as a returning player's).
    void Compose(int storedHighscore = 0, int storedCoins = 0) {
        engine::Preferences::SetInt(PlayerProgress::HighscoreKey, storedHighscore);
        engine::Preferences::SetInt(PlayerProgress::CoinsKey, storedCoins);
        engine::Preferences::Save();
        progress = std::make_unique<PlayerProgress>(social);
        controller = std::make_unique<PlayerController>(*input, *character, *progress, requester, display);
        (void)controller->OnCharacterDead().Subscribe([this] { Note("Dead"); });
        (void)controller->OnCharacterRespawned().Subscribe([this] { Note("Respawned"); });
        (void)controller->OnGameOver().Subscribe([this] { Note("GameOver"); });
    }

    // Something the character touches at the tick after this, right where it is.
    FakeObstacle& GhostOnCharacter() {
        const engine::Vec3 at = Position();
        return PlaceElement<FakeObstacle>(scene, "Obstacle", {at.x, at.y});
    }
    FakeCollectible& PickupOnCharacter(CollectibleType type, int value = 1) {
        const engine::Vec3 at = Position();
        FakeCollectible& pickup = PlaceElement<FakeCollectible>(scene, "Collectible", {at.x, at.y});
        pickup.type = type;
        pickup.value = value;
        return pickup;
    }

    // Runs ticks until the condition holds; false if it did not within the time.
    template <typename Done>
    bool StepUntil(Done done, float maxSeconds) {
        const auto ticks = static_cast<int>(std::lround(maxSeconds / engine::Time::FrameTime()));
        for (int i = 0; i < ticks && !done(); ++i) Step();
        return done();
    }

    // The controller's events, each with the tick it was raised at.
    std::vector<std::string> journal;
    void Note(const char* what) { journal.push_back(std::string(what) + "@" + std::to_string(engine::Time::Tick())); }

    TempFolder prefsFolder;
    RecordingAnalyticEvents analytics;
    FakeWaveInfoService waves;
    FakeSocialPlatform social;
    FakeInteractionRequester requester;
    FakeControlDisplay display;
    engine::SceneObject* rootObject = nullptr;
    IPlayerInput* input = nullptr;
    std::unique_ptr<PlayerProgress> progress;
    std::unique_ptr<PlayerController> controller;

    std::vector<Direction> turns;
    std::vector<engine::Vec3> turnPositions;
    std::vector<engine::Vec3> takeOffs;
    std::vector<engine::Vec3> landings;
};

}  // namespace murk::testing
