// The rules of a game from the player's side: presses become jumps and turns, pickups become
// score and coins, an obstacle is a death; the first death of a game offers one paid continue,
// the next one (or a refused continue) ends the game. Each of these moments goes to the
// analytics sink, and new players' controls hint follows the character.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "game/player/input/InputDirection.h"
#include "game/player/input/InputState.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class Component;
}

namespace murk {

class ICollectible;
class IInGamePlayerInteractionRequester;
class IOnScreenControlDisplay;
class IPlayerInput;
class MainCharacterBehaviour;
class PlayerProgress;
enum class Direction;

class PlayerController {
public:
    // The continue is offered while a game has had at most this many deaths: the first only.
    static constexpr std::int32_t MaxDeathsToShowContinue = 1;
    static constexpr std::int32_t CoinAmountToContinue = 4;

    PlayerController(IPlayerInput& input, MainCharacterBehaviour& character, PlayerProgress& progress,
                     IInGamePlayerInteractionRequester& inGamePlayerInteractionRequester,
                     IOnScreenControlDisplay& onScreenControlDisplay);
    ~PlayerController();
    PlayerController(const PlayerController&) = delete;
    PlayerController& operator=(const PlayerController&) = delete;

    // True starts a new game; false resumes the current one after a paid continue.
    void Play(bool startNewMatch);

    engine::Event<>& OnCharacterDead() { return _onCharacterDead; }
    engine::Event<>& OnCharacterRespawned() { return _onCharacterRespawned; }
    engine::Event<>& OnGameOver() { return _onGameOver; }

    std::int32_t CharacterDeathsInCurrentGame() const { return _characterDeathsInCurrentGame; }
    bool ShowControls() const { return _showControls; }

private:
    void OnInputDetected(InputDirection direction, InputState state);
    void ProcessInput(InputDirection direction);
    void OnChangedDirection(Direction direction);
    void OnCollectibleCollected(ICollectible* collectible);
    void OnObstacleCollided(const std::string& obstacleName);
    engine::Task<> AskPlayerToContinueAfterDeath();
    void StartGameOver();

    void SendAnalyticsOnNewMatchStarted();
    void SendAnalyticsOnObstacleCollided(const std::string& obstacle);
    void SendAnalyticsOnCoinsSpentToContinue();
    void SendAnalyticsOnCoinsNotSpentToContinue();
    void SendAnalyticsOnScoreSubmitted();

    IPlayerInput& _input;
    MainCharacterBehaviour& _character;
    PlayerProgress& _progress;
    IInGamePlayerInteractionRequester& _inGamePlayerInteractionRequester;
    IOnScreenControlDisplay& _onScreenControlDisplay;
    // Per half: the last press there was a turn, so its hold is ignored until it is released.
    // Not reset between games; only a release or a jump clears it.
    std::array<bool, 2> _changedDirectionWithLastInput{false, false};
    std::int32_t _characterDeathsInCurrentGame = 0;
    bool _showControls = false;
    // Dropped when the controller goes; a source already gone (a destroyed character, a test's
    // script input) has cut its end itself.
    std::array<engine::Connection, 4> _subscriptions;
    engine::Event<> _onCharacterDead;
    engine::Event<> _onCharacterRespawned;
    engine::Event<> _onGameOver;
};

}  // namespace murk
