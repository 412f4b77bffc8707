// The game's composition and its flow from the menu through a game and back.
#include "game/generic/GameContextRoot.h"

#include "game/analytics/AnalyticsBootstrap.h"
#include "game/analytics/FakeAnalyticEvents.h"
#include "game/audio/AudioService.h"
#include "game/character/MainCharacterBehaviour.h"
#include "game/elements/spawning/SpawningSystem.h"
#include "game/generic/PlatformComponentFactory.h"
#include "game/generic/ServiceLocator.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerProgress.h"
#include "game/social/IPlayerSocialPlatform.h"
#include "game/ui/InGameUIController.h"
#include "game/ui/RequireReference.h"
#include "game/ui/UIMenuController.h"

namespace murk {

namespace {
constexpr float MenuDelayAfterGameOverSeconds = 0.5f;

// Empties a slot only if it still holds what this root put there. Compares the pointer values
// kept when the slot was written, so nothing is read from an object already freed.
template <typename T>
void ClearSlotIfHolding(const T* written) {
    if (written && ServiceLocator<T>::Service == written) ServiceLocator<T>::Service = nullptr;
}
}  // namespace

void GameContextRoot::DescribeFields(engine::FieldList<GameContextRoot>& f) {
    f.Add("_mainCharacter", &GameContextRoot::_mainCharacter);
    f.Add("_spawningSystem", &GameContextRoot::_spawningSystem);
    f.Add("_audioService", &GameContextRoot::_audioService);
    f.Add("inGameUiController", &GameContextRoot::inGameUiController);
    f.Add("_uiMenuController", &GameContextRoot::_uiMenuController);
}

GameContextRoot::GameContextRoot() = default;

// The player's rules go first: they hold references to the progress record.
GameContextRoot::~GameContextRoot() {
    ReleaseServiceSlots();  // also when a failed creation step meant no OnDestroy
    _playerController.reset();
    _playerProgress.reset();
    _playerSocialPlatform.reset();
}

void GameContextRoot::OnCreate() {
    RequireReferences();
    // Not awaited: the game is playable while the analytics client gets ready, and events sent
    // before that wait in the client.
    SetupServices();
    IPlayerInput& input = PlatformComponentFactory::AddPlayerInputComponent(Object());
    _playerSocialPlatform = PlatformComponentFactory::CreatePlayerSocialPlatform(GetScene());
    _playerProgress = std::make_unique<PlayerProgress>(*_playerSocialPlatform);
    _playerController = std::make_unique<PlayerController>(input, *_mainCharacter, *_playerProgress,
                                                           *inGameUiController, inGameUiController->OnScreenControls());
    inGameUiController->Initialize(*_playerProgress);
    _uiMenuController->Initialize(*_playerProgress, *_playerSocialPlatform);

    _subscriptions = {_uiMenuController->OnPlayRequested().Connect(this, &GameContextRoot::StartGame),
                      _playerController->OnCharacterDead().Connect(this, &GameContextRoot::OnCharacterDead),
                      _playerController->OnCharacterRespawned().Connect(this, &GameContextRoot::OnContinueGameAfterDeath),
                      _playerController->OnGameOver().Connect(this, &GameContextRoot::GameOver)};
}

void GameContextRoot::OnDestroy() {
    // No game event may reach this object once it is destroyed, though its memory lasts until
    // the end of the tick. (Should the composition have stopped half-way on a scene it refused,
    // there is nothing to drop.)
    for (engine::Connection& c : _subscriptions) c.Disconnect();
    ReleaseServiceSlots();
}

// The slots outlive the scene (a test may run the game again in the same process): they must
// not keep pointing at components and sinks about to be freed.
void GameContextRoot::ReleaseServiceSlots() {
    ClearSlotIfHolding(_writtenWaveInfo);
    ClearSlotIfHolding(_writtenAudio);
    ClearSlotIfHolding(_writtenAnalytics);
}

// A scene that leaves one of them out cannot be played; say which instead of crashing on it.
void GameContextRoot::RequireReferences() const {
    RequireReference(_mainCharacter, "GameContextRoot", Object(), "_mainCharacter");
    RequireReference(_spawningSystem, "GameContextRoot", Object(), "_spawningSystem");
    RequireReference(_audioService, "GameContextRoot", Object(), "_audioService");
    RequireReference(inGameUiController, "GameContextRoot", Object(), "inGameUiController");
    RequireReference(_uiMenuController, "GameContextRoot", Object(), "_uiMenuController");
}

engine::Task<> GameContextRoot::SetupServices() {
    _writtenWaveInfo = ServiceLocator<IWaveInfoService>::Service = _spawningSystem;
    _writtenAudio = ServiceLocator<IAudioService>::Service = _audioService;
    _fakeAnalyticEvents = std::make_unique<FakeAnalyticEvents>();
    _writtenAnalytics = ServiceLocator<IAnalyticEvents>::Service = _fakeAnalyticEvents.get();
    // The setup installs the sending sink itself, at once; a failure leaves its error in this
    // task's result, which nobody reads but the log.
    co_await AnalyticsBootstrap::SetupAnalyticsAsync();
}

void GameContextRoot::StartGame() {
    inGameUiController->SetReadyForGame();
    _uiMenuController->HideMenuBeforeGame();
    StartGameAfterDelay(true);
}

engine::Task<> GameContextRoot::StartGameAfterDelay(bool startFromBeginning) {
    co_await engine::Delay(0);
    co_await inGameUiController->PrepareGame(startFromBeginning);
    _spawningSystem->Play(startFromBeginning);
    _playerController->Play(startFromBeginning);
    if (startFromBeginning) _games.emplace_back();
}

void GameContextRoot::OnCharacterDead() {
    _spawningSystem->Stop();
    _uiMenuController->ShowScorePanelDuringGame();
}

void GameContextRoot::OnContinueGameAfterDeath() {
    if (!_games.empty()) _games.back().continued = true;
    StartGameAfterDelay(false);
    _uiMenuController->HideScorePanelDuringGame();
}

void GameContextRoot::GameOver() {
    // Already stopped at the death that led here; the scheduler ignores a second stop.
    _spawningSystem->Stop();
    if (!_games.empty()) {
        _games.back() = Snapshot(_games.back());
        _games.back().over = true;
    }
    StartRoutine(GameOverAfterDelay());
}

engine::Routine GameContextRoot::GameOverAfterDelay() {
    co_await engine::WaitSeconds{MenuDelayAfterGameOverSeconds};
    _uiMenuController->ShowMenuAfterGame();
}

GameContextRoot::GameRecord GameContextRoot::Snapshot(GameRecord record) const {
    record.score = _playerProgress->CurrentScore();
    record.coinsCollected = _playerProgress->CollectedCoinsDuringMatch();
    record.wave = _spawningSystem->CurrentWaveNum();
    record.deaths = _playerController->CharacterDeathsInCurrentGame();
    return record;
}

std::vector<GameContextRoot::GameRecord> GameContextRoot::GamesPlayed() const {
    std::vector<GameRecord> games = _games;
    if (!games.empty() && !games.back().over) games.back() = Snapshot(games.back());
    return games;
}

}  // namespace murk
