// The composition root: when the scene starts it fills the service slots, starts the analytics
// setup, makes the input, the social platform, the progress record and the player's rules,
// readies the in-game UI and the menu, and then drives each game through its start, its deaths,
// the paid continue and the game over. The plain objects it makes live as long as it does,
// which is the whole run.
//
// Scene data ("GameContextRoot"), on an object after every one it names (it composes the game
// in its creation step, so the audio service, the panels and the tweens must have been
// created first):
//   _mainCharacter       {"ref": "Stage/Character"}   MainCharacterBehaviour
//   _spawningSystem      {"ref": "Spawning"}          SpawningSystem
//   _audioService        {"ref": "Audio"}             AudioService
//   inGameUiController   {"ref": "Canvas/InGame"}     InGameUIController
//   _uiMenuController    {"ref": "Canvas/Menu"}       UIMenuController
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"

#include <array>
#include <memory>
#include <vector>

namespace murk {

class AudioService;
class FakeAnalyticEvents;
class IAnalyticEvents;
class IAudioService;
class IWaveInfoService;
class IPlayerSocialPlatform;
class InGameUIController;
class MainCharacterBehaviour;
class PlayerController;
class PlayerProgress;
class SpawningSystem;
class UIMenuController;

class GameContextRoot : public engine::Component {
public:
    MainCharacterBehaviour* _mainCharacter = nullptr;
    SpawningSystem* _spawningSystem = nullptr;
    AudioService* _audioService = nullptr;
    InGameUIController* inGameUiController = nullptr;
    UIMenuController* _uiMenuController = nullptr;

    static void DescribeFields(engine::FieldList<GameContextRoot>& f);

    // What one game of this run did, for the run's report. A game counts from the moment its
    // waves and character start; the last one may still be running.
    struct GameRecord {
        int score = 0;
        int coinsCollected = 0;
        int wave = 0;
        int deaths = 0;
        bool continued = false;
        bool over = false;
    };
    // Every game started in this run, in order, the one under way with its values of now.
    std::vector<GameRecord> GamesPlayed() const;

    GameContextRoot();
    ~GameContextRoot() override;

    void OnCreate() override;
    void OnDestroy() override;

private:
    void RequireReferences() const;
    void ReleaseServiceSlots();
    engine::Task<> SetupServices();
    void StartGame();
    engine::Task<> StartGameAfterDelay(bool startFromBeginning);
    void OnCharacterDead();
    void OnContinueGameAfterDeath();
    void GameOver();
    engine::Routine GameOverAfterDelay();
    GameRecord Snapshot(GameRecord record) const;

    std::unique_ptr<FakeAnalyticEvents> _fakeAnalyticEvents;
    // What this root wrote into the service slots, so it empties only its own.
    const IWaveInfoService* _writtenWaveInfo = nullptr;
    const IAudioService* _writtenAudio = nullptr;
    const IAnalyticEvents* _writtenAnalytics = nullptr;
    std::unique_ptr<IPlayerSocialPlatform> _playerSocialPlatform;
    std::unique_ptr<PlayerProgress> _playerProgress;
    std::unique_ptr<PlayerController> _playerController;
    std::vector<GameRecord> _games;
    std::array<engine::Connection, 4> _subscriptions;  // to the menu's and the player's events
};

}  // namespace murk
