// The main menu between games: best score, coin purse and last score, and the Play,
// leaderboard, audio, store page, feedback e-mail and credits buttons. It starts no game: Play
// raises OnPlayRequested (ignored while a game runs) and the composition root calls the show
// and hide steps at the right moments. It opens the leaderboard by itself after a new best.
// The sign-in the leaderboard may need (and, online, the board) can take real time: a
// leaderboard asked for before a game started does not open once it has.
//
// Scene data ("UIMenuController"):
//   _currentScoreObject         {"ref": ...} object of the last-score display (hidden at creation)
//   _currentScoreText           {"ref": ...} Text of the last score
//   _bestScoreTween             {"ref": ...} UITween of the best-score panel (starts closed)
//   _bestScoreText              {"ref": ...} Text of the best score
//   _playButton                 {"ref": ".../PlayButton"}
//   _coinAmountText             {"ref": ...} Text of the purse
//   _leaderboardButton          {"ref": ".../LeaderboardButton"}
//   _buttonsAnimation           {"ref": ...} UITweenAnimation of the buttons ("IsShown")
//   _coinPanelTween             {"ref": ...} UITween of the coin panel (starts closed)
//   _audioButton                {"ref": ".../AudioButton"}
//   _inactiveAudioButtonObject  {"ref": ...} object shown over the audio button while muted
//   _rankButton                 {"ref": ".../RankButton"}   (the store page)
//   _emailButton                {"ref": ".../EmailButton"}
//   _creditsButton              {"ref": ".../CreditsButton"}
//   _creditsTween               {"ref": ...} UITween of the credits panel (starts closed)
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/data/Fields.h"
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"
#include "game/ui/UITweenAnimation.h"

#include <array>
#include <string>

namespace murk {

class IPlayerSocialPlatform;
class PlayerProgress;

class UIMenuController : public engine::Component {
public:
    engine::SceneObject* _currentScoreObject = nullptr;
    engine::Text* _currentScoreText = nullptr;
    engine::UITween* _bestScoreTween = nullptr;
    engine::Text* _bestScoreText = nullptr;
    engine::Button* _playButton = nullptr;
    engine::Text* _coinAmountText = nullptr;
    engine::Button* _leaderboardButton = nullptr;
    UITweenAnimation* _buttonsAnimation = nullptr;
    engine::UITween* _coinPanelTween = nullptr;
    engine::Button* _audioButton = nullptr;
    engine::SceneObject* _inactiveAudioButtonObject = nullptr;
    engine::Button* _rankButton = nullptr;
    engine::Button* _emailButton = nullptr;
    engine::Button* _creditsButton = nullptr;
    engine::UITween* _creditsTween = nullptr;

    static void DescribeFields(engine::FieldList<UIMenuController>& f) {
        f.Add("_currentScoreObject", &UIMenuController::_currentScoreObject);
        f.Add("_currentScoreText", &UIMenuController::_currentScoreText);
        f.Add("_bestScoreTween", &UIMenuController::_bestScoreTween);
        f.Add("_bestScoreText", &UIMenuController::_bestScoreText);
        f.Add("_playButton", &UIMenuController::_playButton);
        f.Add("_coinAmountText", &UIMenuController::_coinAmountText);
        f.Add("_leaderboardButton", &UIMenuController::_leaderboardButton);
        f.Add("_buttonsAnimation", &UIMenuController::_buttonsAnimation);
        f.Add("_coinPanelTween", &UIMenuController::_coinPanelTween);
        f.Add("_audioButton", &UIMenuController::_audioButton);
        f.Add("_inactiveAudioButtonObject", &UIMenuController::_inactiveAudioButtonObject);
        f.Add("_rankButton", &UIMenuController::_rankButton);
        f.Add("_emailButton", &UIMenuController::_emailButton);
        f.Add("_creditsButton", &UIMenuController::_creditsButton);
        f.Add("_creditsTween", &UIMenuController::_creditsTween);
    }

    inline static const int IsShownAnimation = engine::Animator::StringToHash("IsShown");

    // The store page and the feedback e-mail, built from the settings compiled into the app.
    static const std::string& RankUrl();
    static const std::string& Email();
    static std::string EmailUrl();

    engine::Event<>& OnPlayRequested() { return _onPlayRequested; }

    // Called by the composition root.
    void Initialize(PlayerProgress& playerProgress, IPlayerSocialPlatform& playerSocialPlatform);
    void HideMenuBeforeGame();
    void ShowScorePanelDuringGame();
    void HideScorePanelDuringGame();
    void ShowMenuAfterGame();

    bool IsPlaying() const { return _isPlaying; }

    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnPlayButtonClicked();
    void OnLeaderboardButtonClicked();
    void OnAudioButtonClicked();
    void OnRankClicked();
    void SendEmailToDevelopers();
    void OpenCredits();

    void InitializeAudio();
    void RefreshHighScore();
    void RefreshCoinAmount();
    void TryOpenLeaderboard();
    // Static, and holding the menu only weakly: the menu may be gone when the sign-in answers.
    struct LeaderboardRequest {
        engine::WeakRef<UIMenuController> menu;
        int gamesStartedBefore = 0;
        bool StillWanted() const;
    };
    static engine::Task<> OpenLeaderboard(IPlayerSocialPlatform& platform, LeaderboardRequest request);
    static engine::Task<> AuthenticateAndShowLeaderboard(IPlayerSocialPlatform& platform, LeaderboardRequest request);

    engine::Event<> _onPlayRequested;
    std::array<engine::Connection, 6> _buttonClicks;
    engine::Connection _coinsChanged;
    bool _isPlaying = false;
    int _gamesStarted = 0;  // by HideMenuBeforeGame, so an answer that comes late knows
    PlayerProgress* _playerProgress = nullptr;
    IPlayerSocialPlatform* _playerSocialPlatform = nullptr;
};

}  // namespace murk
