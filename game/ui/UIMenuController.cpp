// The menu's buttons, its score displays through the game's cycle, and its two outside links.
#include "game/ui/UIMenuController.h"

#include "GameSettings.h"
#include "engine/core/Log.h"
#include "engine/platform/Links.h"
#include "game/analytics/IAnalyticEvents.h"
#include "game/audio/IAudioService.h"
#include "game/generic/ServiceLocator.h"
#include "game/player/PlayerProgress.h"
#include "game/social/IPlayerSocialPlatform.h"
#include "game/ui/RequireReference.h"

#include <utility>

namespace murk {

namespace {
IAudioService& Audio() { return *ServiceLocator<IAudioService>::Service; }
}  // namespace

const std::string& UIMenuController::RankUrl() {
    static const std::string url = "https://" + std::string(settings::StoreHost) + "/store/apps/details?id=" +
                                   std::string(settings::PackageId);
    return url;
}

const std::string& UIMenuController::Email() {
    static const std::string email(settings::FeedbackEmail);
    return email;
}

// Joined as the parts stand, without percent-encoding: mail programs take the spaces as they are.
std::string UIMenuController::EmailUrl() {
    return "mailto:" + Email() + "?subject=" + "Murkhollow" + "&body=" +
           "Hey developers, this is my suggestion for the game...";
}

void UIMenuController::OnCreate() {
    RequireReference(_currentScoreObject, "UIMenuController", Object(), "_currentScoreObject");
    RequireReference(_currentScoreText, "UIMenuController", Object(), "_currentScoreText");
    RequireReference(_bestScoreTween, "UIMenuController", Object(), "_bestScoreTween");
    RequireReference(_bestScoreText, "UIMenuController", Object(), "_bestScoreText");
    RequireReference(_playButton, "UIMenuController", Object(), "_playButton");
    RequireReference(_coinAmountText, "UIMenuController", Object(), "_coinAmountText");
    RequireReference(_leaderboardButton, "UIMenuController", Object(), "_leaderboardButton");
    RequireReference(_buttonsAnimation, "UIMenuController", Object(), "_buttonsAnimation");
    RequireReference(_coinPanelTween, "UIMenuController", Object(), "_coinPanelTween");
    RequireReference(_audioButton, "UIMenuController", Object(), "_audioButton");
    RequireReference(_inactiveAudioButtonObject, "UIMenuController", Object(), "_inactiveAudioButtonObject");
    RequireReference(_rankButton, "UIMenuController", Object(), "_rankButton");
    RequireReference(_emailButton, "UIMenuController", Object(), "_emailButton");
    RequireReference(_creditsButton, "UIMenuController", Object(), "_creditsButton");
    RequireReference(_creditsTween, "UIMenuController", Object(), "_creditsTween");
    _isPlaying = false;
    _currentScoreObject->SetActive(false);
    _buttonClicks = {_playButton->OnClick().Connect(this, &UIMenuController::OnPlayButtonClicked),
                     _leaderboardButton->OnClick().Connect(this, &UIMenuController::OnLeaderboardButtonClicked),
                     _audioButton->OnClick().Connect(this, &UIMenuController::OnAudioButtonClicked),
                     _rankButton->OnClick().Connect(this, &UIMenuController::OnRankClicked),
                     _emailButton->OnClick().Connect(this, &UIMenuController::SendEmailToDevelopers),
                     _creditsButton->OnClick().Connect(this, &UIMenuController::OpenCredits)};
}

void UIMenuController::OnDestroy() {
    for (engine::Connection& c : _buttonClicks) c.Disconnect();
    _coinsChanged.Disconnect();
}

void UIMenuController::Initialize(PlayerProgress& playerProgress, IPlayerSocialPlatform& playerSocialPlatform) {
    _playerSocialPlatform = &playerSocialPlatform;
    _playerProgress = &playerProgress;
    _coinsChanged = _playerProgress->OnCoinsChanged().Connect(this, &UIMenuController::RefreshCoinAmount);
    RefreshCoinAmount();
    RefreshHighScore();
    // Both start closed, so both open; the coin panel stays open from now on.
    _bestScoreTween->Toggle();
    _coinPanelTween->Toggle();
    InitializeAudio();
}

void UIMenuController::InitializeAudio() {
    _inactiveAudioButtonObject->SetActive(!Audio().IsAudioActive());
    Audio().PlayStartScreenClip();
}

void UIMenuController::RefreshCoinAmount() { _coinAmountText->SetText(std::to_string(_playerProgress->Coins())); }

void UIMenuController::RefreshHighScore() { _bestScoreText->SetText(std::to_string(_playerProgress->Highscore())); }

void UIMenuController::OnPlayButtonClicked() {
    if (_isPlaying) return;
    _onPlayRequested.Raise();
}

void UIMenuController::OnAudioButtonClicked() {
    const bool wasActive = Audio().IsAudioActive();
    Audio().SetAudioActivation(!wasActive);
    _inactiveAudioButtonObject->SetActive(wasActive);
}

void UIMenuController::OnLeaderboardButtonClicked() {
    ServiceLocator<IAnalyticEvents>::Service->LeaderboardOpened(_playerProgress->Highscore(), _playerProgress->Coins());
    TryOpenLeaderboard();
}

void UIMenuController::TryOpenLeaderboard() {
    const LeaderboardRequest request{engine::WeakRef<UIMenuController>(this), _gamesStarted};
    if (_playerSocialPlatform->IsSocialPlatformActive())
        OpenLeaderboard(*_playerSocialPlatform, request);
    else
        AuthenticateAndShowLeaderboard(*_playerSocialPlatform, request);
}

// A game started since then, even one already over, has taken the player's attention elsewhere:
// the screen would cover the stage, or a menu the player came back to for something else.
bool UIMenuController::LeaderboardRequest::StillWanted() const {
    const UIMenuController* controller = menu.Get();
    return controller && controller->_gamesStarted == gamesStartedBefore;
}

engine::Task<> UIMenuController::OpenLeaderboard(IPlayerSocialPlatform& platform, LeaderboardRequest request) {
    ILeaderboardPlatform* leaderboard = co_await platform.TryGetSocialPlatform();
    if (!leaderboard) co_return;
    if (!request.StillWanted()) {
        engine::Log::Info("Leaderboard not opened: a game has started since it was asked for");
        co_return;
    }
    leaderboard->ShowLeaderboards();
}

engine::Task<> UIMenuController::AuthenticateAndShowLeaderboard(IPlayerSocialPlatform& platform,
                                                                LeaderboardRequest request) {
    const bool signedIn = co_await platform.TryActivateSocialPlatform();
    // A failed or cancelled sign-in ends here, silently; so does a menu that is gone.
    if (signedIn && request.menu) OpenLeaderboard(platform, std::move(request));
}

void UIMenuController::OnRankClicked() { engine::Links::OpenUrl(RankUrl()); }

void UIMenuController::SendEmailToDevelopers() { engine::Links::OpenUrl(EmailUrl()); }

void UIMenuController::OpenCredits() { _creditsTween->Toggle(); }

void UIMenuController::HideMenuBeforeGame() {
    _isPlaying = true;
    ++_gamesStarted;
    _bestScoreTween->Toggle();
    _buttonsAnimation->SetBool(IsShownAnimation, false);
    if (_creditsTween->IsOpen()) _creditsTween->Toggle();
}

void UIMenuController::ShowScorePanelDuringGame() {
    _currentScoreText->SetText(std::to_string(_playerProgress->CurrentScore()));
    RefreshHighScore();
    _currentScoreObject->SetActive(true);
    _bestScoreTween->Toggle();
    Audio().SetLowVolumeInGame();
}

void UIMenuController::HideScorePanelDuringGame() {
    _currentScoreObject->SetActive(false);
    _bestScoreTween->Toggle();
    Audio().ResetNormalVolumeInGame();
}

void UIMenuController::ShowMenuAfterGame() {
    // No analytics event for this opening: the player did not ask for it.
    if (_playerProgress->GotNewHighscoreDuringLastMatch()) TryOpenLeaderboard();
    _isPlaying = false;
    _currentScoreText->SetText(std::to_string(_playerProgress->CurrentScore()));
    _currentScoreObject->SetActive(true);
    RefreshHighScore();
    if (!_bestScoreTween->IsOpen()) _bestScoreTween->Toggle();
    _buttonsAnimation->SetBool(IsShownAnimation, true);
    Audio().PlayStartScreenClip();
}

}  // namespace murk
