// The player's rules: input, pickups, deaths, the paid continue and the game over.
#include "game/player/PlayerController.h"

#include "engine/scene/Component.h"
#include "game/analytics/IAnalyticEvents.h"
#include "game/character/MainCharacterBehaviour.h"
#include "game/elements/ICollectible.h"
#include "game/elements/spawning/IWaveInfoService.h"
#include "game/generic/ServiceLocator.h"
#include "game/movement/LateralMovement.h"
#include "game/player/PlayerProgress.h"
#include "game/player/input/IPlayerInput.h"
#include "game/ui/IInGamePlayerInteractionRequester.h"
#include "game/ui/IOnScreenControlDisplay.h"

namespace murk {

namespace {

// Turns events from the input, the character and its movement into jumps, turns, score, coins and
// the end of a game. Play starts or resumes a game; an obstacle hit then leads either to the
// continue question or straight to StartGameOver, and the outcome leaves through the controller's
// own events. The death count decides between those two paths, and one flag per screen half stops
// a held press from acting again after a turn. Analytics calls read the progress at the moment
// they are made, so their place among the progress changes matters.
std::size_t Side(InputDirection direction) { return static_cast<std::size_t>(direction); }

// Read at the moment of use: the sink is replaced once the analytics client is ready.
IAnalyticEvents* Analytics() { return ServiceLocator<IAnalyticEvents>::Service; }

std::int32_t CurrentWaveNum() {
    // An empty slot gives wave 0, so analytics can be sent before a wave service is set.
    const IWaveInfoService* waves = ServiceLocator<IWaveInfoService>::Service;
    return waves ? waves->CurrentWaveNum() : 0;
}

}  // namespace

// The subscriptions are built from _input and _character, which works because the class declares
// those references before _subscriptions: members are initialised in declaration order, whatever
// the order of this list.
PlayerController::PlayerController(IPlayerInput& input, MainCharacterBehaviour& character, PlayerProgress& progress,
                                   IInGamePlayerInteractionRequester& inGamePlayerInteractionRequester,
                                   IOnScreenControlDisplay& onScreenControlDisplay)
    : _input(input),
      _character(character),
      _progress(progress),
      _inGamePlayerInteractionRequester(inGamePlayerInteractionRequester),
      _onScreenControlDisplay(onScreenControlDisplay),
      _subscriptions{_input.OnInputDetected().Connect(this, &PlayerController::OnInputDetected),
                     _character.OnObstacleCollidedEvent().Connect(this, &PlayerController::OnObstacleCollided),
                     _character.OnCollectibleCollectedEvent().Connect(this, &PlayerController::OnCollectibleCollected),
                     _character.Movement().OnChangedDirectionEvent().Connect(this, &PlayerController::OnChangedDirection)} {
    // Fixed for the whole run, even once the best score reaches 10 during it.
    _showControls = _progress.Highscore() < 10;
}

PlayerController::~PlayerController() = default;

void PlayerController::Play(bool startNewMatch) {
    // A resume skips this block, so the death count and the match progress carry on. The reset
    // comes before the character starts, so its first pickup or death already belongs to the new
    // game.
    if (startNewMatch) {
        _characterDeathsInCurrentGame = 0;
        _progress.StartNewMatchProgress();
        SendAnalyticsOnNewMatchStarted();
    }
    _character.Play(startNewMatch);
    if (_showControls) {
        _onScreenControlDisplay.Show();
        // The character always starts running right.
        _onScreenControlDisplay.SetJumpOnRight();
    }
}

void PlayerController::OnInputDetected(InputDirection direction, InputState state) {
    switch (state) {
        case InputState::Started: ProcessInput(direction); break;
        case InputState::Continue:
            // Running right, a press on the left turns the character, and left is now the running
            // direction. Without the flag, the next Continue of that same press would count as
            // toward the run and jump.
            if (!_changedDirectionWithLastInput[Side(direction)]) ProcessInput(direction);
            break;
        case InputState::Ended: _changedDirectionWithLastInput[Side(direction)] = false; break;
    }
}

void PlayerController::ProcessInput(InputDirection direction) {
    // Presses and holds are dropped while dead, but a release is handled in OnInputDetected and
    // still clears its flag.
    if (_character.IsDead()) return;
    const Direction running = _character.Movement().CurrentDirection();
    const bool towardRun = (direction == InputDirection::Left && running == Direction::Left) ||
                           (direction == InputDirection::Right && running == Direction::Right);
    if (towardRun) {
        // Held, this asks for a jump every frame; the jump ignores them until it has landed.
        _changedDirectionWithLastInput[Side(direction)] = false;
        _character.Jump();
    } else {
        // Set even when a wall refuses the turn: the hold must not jump back into the wall.
        _changedDirectionWithLastInput[Side(direction)] = true;
        _character.ChangeDirection();
    }
}

// Hears only LateralMovement's ChangeDirection, since SetCurrentDirection raises nothing; that is
// why Play sets the starting side itself.
void PlayerController::OnChangedDirection(Direction direction) {
    if (!_showControls) return;
    if (direction == Direction::Left)
        _onScreenControlDisplay.SetJumpOnLeft();
    else
        _onScreenControlDisplay.SetJumpOnRight();
}

void PlayerController::OnCollectibleCollected(ICollectible* collectible) {
    switch (collectible->CollectibleType()) {
        case CollectibleType::Score: _progress.ChangeCurrentScore(collectible->Value()); break;
        case CollectibleType::HardCurrency: _progress.IncreaseCoinsDuringMatch(collectible->Value()); break;
    }
}

void PlayerController::OnObstacleCollided(const std::string& obstacleName) {
    // Reported before Die and the death event, so the hit carries the score and wave as they stood
    // at the impact.
    SendAnalyticsOnObstacleCollided(obstacleName);
    _character.Die();
    // Counted before the event is raised, so a listener that reads CharacterDeathsInCurrentGame
    // finds this death included.
    _characterDeathsInCurrentGame += 1;
    _onCharacterDead.Raise();
    if (_showControls) _onScreenControlDisplay.Hide();
    // The first death makes the count 1 and asks; a paid continue keeps that count, so the next
    // death makes it 2 and ends the game.
    if (_characterDeathsInCurrentGame <= MaxDeathsToShowContinue)
        AskPlayerToContinueAfterDeath();  // the answer comes in a later frame; nobody waits here
    else
        StartGameOver();
}

// Everything after the co_await runs once the answer arrives and uses this object's members, so
// the controller must still exist then. The price is 4: a purse of 4 can pay, a purse of 3 cannot.
engine::Task<> PlayerController::AskPlayerToContinueAfterDeath() {
    // Offered also when the purse is too small, with the pay button disabled.
    const bool canAfford = _progress.Coins() >= CoinAmountToContinue;
    const bool accepted =
        co_await _inGamePlayerInteractionRequester.AskPlayerContinueAfterPayingCoins(CoinAmountToContinue, canAfford);
    // The spend is tried only after a yes, and its result counts too: a payment that fails ends
    // the game just as a refusal does.
    if (accepted && _progress.SpendCoins(CoinAmountToContinue)) {
        SendAnalyticsOnCoinsSpentToContinue();
        // Nothing here sets the character running again; a listener has to call Play(false) for
        // that.
        _onCharacterRespawned.Raise();
    } else {
        SendAnalyticsOnCoinsNotSpentToContinue();
        StartGameOver();
    }
}

void PlayerController::StartGameOver() {
    // Before the registration, so it carries the best score from before this game.
    SendAnalyticsOnScoreSubmitted();
    _progress.RegisterNewMatchProgress();
    // Raised last, so listeners find the match already registered in the progress.
    _onGameOver.Raise();
}

// The last argument mirrors the constructor's limit, false at a best score of 9 and true at 10. It
// is read afresh for each new match, so it can turn true while _showControls still keeps the hint
// on.
void PlayerController::SendAnalyticsOnNewMatchStarted() {
    if (IAnalyticEvents* sink = Analytics())
        sink->MatchStarted(_progress.Highscore(), _progress.Coins(), _progress.Highscore() > 9);
}

void PlayerController::SendAnalyticsOnObstacleCollided(const std::string& obstacle) {
    if (IAnalyticEvents* sink = Analytics())
        sink->CharacterHit(_progress.CurrentScore(), _progress.Coins(), CurrentWaveNum(), obstacle);
}

// Sent after the payment, so the coin total is read once the spend has gone through. The death
// count is 1 here, as the continue is offered only at the first death.
void PlayerController::SendAnalyticsOnCoinsSpentToContinue() {
    if (IAnalyticEvents* sink = Analytics())
        sink->PaidToContinue(_progress.CurrentScore(), _progress.Highscore(), _progress.Coins(), CoinAmountToContinue,
                             CurrentWaveNum(), _characterDeathsInCurrentGame);
}

void PlayerController::SendAnalyticsOnCoinsNotSpentToContinue() {
    if (IAnalyticEvents* sink = Analytics())
        sink->DidntContinueWhenCoinsAreEnough(_progress.CurrentScore(), _progress.Highscore(), _progress.Coins(),
                                              CoinAmountToContinue, CurrentWaveNum(), _characterDeathsInCurrentGame);
}

void PlayerController::SendAnalyticsOnScoreSubmitted() {
    if (IAnalyticEvents* sink = Analytics())
        sink->ScoreSubmitted(_progress.CurrentScore(), _progress.Highscore(), _progress.Coins(),
                             _progress.CollectedCoinsDuringMatch(), CurrentWaveNum(), _characterDeathsInCurrentGame);
}

}  // namespace murk
