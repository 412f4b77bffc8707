// The score label, the preparation of a game and the continue question.
#include "game/ui/InGameUIController.h"

#include "engine/scene/SceneObject.h"
#include "game/audio/IAudioService.h"
#include "game/generic/ServiceLocator.h"
#include "game/player/PlayerProgress.h"
#include "game/ui/RequireReference.h"

#include <string>

namespace murk {

void InGameUIController::OnCreate() {
    RequireReference(_inGameScoreText, "InGameUIController", Object(), "_inGameScoreText");
    RequireReference(continuePanel, "InGameUIController", Object(), "continuePanel");
    RequireReference(explainGamePanel, "InGameUIController", Object(), "explainGamePanel");
    RequireReference(uiControls, "InGameUIController", Object(), "uiControls");
    // The questions need these parts of the panels: an answer for each of the continue panel's
    // buttons, and the okay that ends the explanation.
    RequireReference(continuePanel->okayButton, "UIContinuePanel", continuePanel->Object(), "okayButton");
    RequireReference(continuePanel->closeButton, "UIContinuePanel", continuePanel->Object(), "closeButton");
    RequireReference(continuePanel->coinCostText, "UIContinuePanel", continuePanel->Object(), "coinCostText");
    RequireReference(explainGamePanel->okayButton, "UIGenericPanel", explainGamePanel->Object(), "okayButton");
}

void InGameUIController::Initialize(PlayerProgress& playerProgress) {
    _playerProgress = &playerProgress;
    _playerProgress->OnScoreChanged().Subscribe(this, &InGameUIController::UpdateTextScore);
    Reset();
}

void InGameUIController::OnDestroy() {
    if (_playerProgress) _playerProgress->OnScoreChanged().Unsubscribe(this, &InGameUIController::UpdateTextScore);
}

void InGameUIController::Reset() { _inGameScoreText->SetText(ZERO); }

void InGameUIController::UpdateTextScore() { _inGameScoreText->SetText(std::to_string(_playerProgress->CurrentScore())); }

void InGameUIController::SetReadyForGame() {
    // "0" before the progress resets the score, so the last game's score never flashes.
    Reset();
    _inGameScoreText->Object().SetActive(true);
    ServiceLocator<IAudioService>::Service->PlayGameStartedClip();
}

engine::Task<> InGameUIController::PrepareGame(bool startFromBeginning) {
    _prepareGameTask = engine::Completion<>{};
    if (startFromBeginning && !_playerProgress->HasEverPlayed()) {
        explainGamePanel->Show();
        explainGamePanel->OnOkayRequested().Subscribe(this, &InGameUIController::OnGamePrepared);
    } else {
        _prepareGameTask.Complete();
    }
    return _prepareGameTask.GetTask();
}

engine::Task<> InGameUIController::OnGamePrepared() {
    explainGamePanel->OnOkayRequested().Unsubscribe(this, &InGameUIController::OnGamePrepared);
    // A copy of the handle: nothing of this component is touched once the wait has begun.
    const engine::Completion<> prepared = _prepareGameTask;
    co_await engine::Delay(PrepareDelayMilliseconds);
    if (!prepared.IsCompleted()) prepared.Complete();
}

engine::Task<bool> InGameUIController::AskPlayerContinueAfterPayingCoins(int coinAmount, bool canAfford) {
    _playerDecideToContinueTask = engine::Completion<bool>{};
    continuePanel->Show(coinAmount, canAfford);
    // A question left unanswered must not leave its handlers behind to answer this one twice.
    UnsubscribeContinueAnswers();
    continuePanel->OnOkayRequested().Subscribe(this, &InGameUIController::OnPlayerAcceptedToContinue);
    continuePanel->OnCloseRequested().Subscribe(this, &InGameUIController::OnPlayerRejectedToContinue);
    return _playerDecideToContinueTask.GetTask();
}

void InGameUIController::UnsubscribeContinueAnswers() {
    continuePanel->OnOkayRequested().Unsubscribe(this, &InGameUIController::OnPlayerAcceptedToContinue);
    continuePanel->OnCloseRequested().Unsubscribe(this, &InGameUIController::OnPlayerRejectedToContinue);
}

void InGameUIController::OnPlayerAcceptedToContinue() {
    UnsubscribeContinueAnswers();
    _playerDecideToContinueTask.Complete(true);
}

void InGameUIController::OnPlayerRejectedToContinue() {
    UnsubscribeContinueAnswers();
    _playerDecideToContinueTask.Complete(false);
}

}  // namespace murk
