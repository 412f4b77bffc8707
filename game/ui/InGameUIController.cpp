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
    _scoreChanged = _playerProgress->OnScoreChanged().Connect(this, &InGameUIController::UpdateTextScore);
    Reset();
}

void InGameUIController::OnDestroy() {
    _scoreChanged.Disconnect();
    _explanationOkay.Disconnect();
    for (engine::Connection& c : _continueAnswers) c.Disconnect();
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
        _explanationOkay = explainGamePanel->OnOkayRequested().Connect(this, &InGameUIController::OnGamePrepared);
    } else {
        _prepareGameTask.Complete();
    }
    return _prepareGameTask.GetTask();
}

engine::Task<> InGameUIController::OnGamePrepared() {
    _explanationOkay.Disconnect();
    // A copy of the handle: nothing of this component is touched once the wait has begun.
    const engine::Completion<> prepared = _prepareGameTask;
    co_await engine::Delay(PrepareDelayMilliseconds);
    if (!prepared.IsCompleted()) prepared.Complete();
}

engine::Task<bool> InGameUIController::AskPlayerContinueAfterPayingCoins(int coinAmount, bool canAfford) {
    _playerDecideToContinueTask = engine::Completion<bool>{};
    continuePanel->Show(coinAmount, canAfford);
    // Replacing the connections ends those of a question left unanswered, so they cannot answer
    // this one twice.
    _continueAnswers = {continuePanel->OnOkayRequested().Connect(this, &InGameUIController::OnPlayerAcceptedToContinue),
                        continuePanel->OnCloseRequested().Connect(this, &InGameUIController::OnPlayerRejectedToContinue)};
    return _playerDecideToContinueTask.GetTask();
}

void InGameUIController::OnPlayerAcceptedToContinue() {
    _continueAnswers = {};
    _playerDecideToContinueTask.Complete(true);
}

void InGameUIController::OnPlayerRejectedToContinue() {
    _continueAnswers = {};
    _playerDecideToContinueTask.Complete(false);
}

}  // namespace murk
