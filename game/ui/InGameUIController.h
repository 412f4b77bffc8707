// What the player sees over the running game apart from the menu: the score label, the
// explanation panel a new player acknowledges before a game starts, and the continue question
// after the first death. The player's rules ask through IInGamePlayerInteractionRequester; the
// answer completes from the panel's button handlers, never by waiting.
//
// Scene data ("InGameUIController"):
//   _inGameScoreText  {"ref": ...} Text of the score during a game (its object is activated by
//                                  SetReadyForGame and stays active)
//   continuePanel     {"ref": ...} UIContinuePanel
//   explainGamePanel  {"ref": ...} UIGenericPanel with an okay button and no close button
//   uiControls        {"ref": ...} UIControls
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"
#include "game/ui/IInGamePlayerInteractionRequester.h"
#include "game/ui/IOnScreenControlDisplay.h"
#include "game/ui/UIContinuePanel.h"
#include "game/ui/UIControls.h"
#include "game/ui/UIGenericPanel.h"

#include <array>

namespace murk {

class PlayerProgress;

class InGameUIController : public engine::Component, public IInGamePlayerInteractionRequester {
public:
    static constexpr const char* ZERO = "0";
    // How long the game waits after the explanation's okay, so the panel is seen closing.
    static constexpr int PrepareDelayMilliseconds = 500;

    engine::Text* _inGameScoreText = nullptr;
    UIContinuePanel* continuePanel = nullptr;
    UIGenericPanel* explainGamePanel = nullptr;
    UIControls* uiControls = nullptr;

    static void DescribeFields(engine::FieldList<InGameUIController>& f) {
        f.Add("_inGameScoreText", &InGameUIController::_inGameScoreText);
        f.Add("continuePanel", &InGameUIController::continuePanel);
        f.Add("explainGamePanel", &InGameUIController::explainGamePanel);
        f.Add("uiControls", &InGameUIController::uiControls);
    }

    IOnScreenControlDisplay& OnScreenControls() const { return *uiControls; }

    // Once, by the composition root, while the scene is being created.
    void Initialize(PlayerProgress& playerProgress);
    // A new game was asked for: the label reads "0" and shows, the game music starts.
    void SetReadyForGame();
    // Completes when play may begin: at once, or, for a new game of a player whose best score is
    // 0, 500 ms after the explanation panel's okay. A resumption never shows the panel.
    engine::Task<> PrepareGame(bool startFromBeginning);

    engine::Task<bool> AskPlayerContinueAfterPayingCoins(int coinAmount, bool canAfford) override;

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Reset();
    void UpdateTextScore();
    engine::Task<> OnGamePrepared();
    void OnPlayerAcceptedToContinue();
    void OnPlayerRejectedToContinue();

    PlayerProgress* _playerProgress = nullptr;
    engine::Connection _scoreChanged;
    engine::Connection _explanationOkay;
    std::array<engine::Connection, 2> _continueAnswers;  // okay pays and goes on, close ends the game
    engine::Completion<bool> _playerDecideToContinueTask;
    // Its value says nothing; only its completion counts.
    engine::Completion<> _prepareGameTask;
};

}  // namespace murk
