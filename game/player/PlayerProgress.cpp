// The progress record and its storage rules.
#include "game/player/PlayerProgress.h"

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/social/IPlayerSocialPlatform.h"
#include "game/social/LeaderboardIds.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace murk {

namespace {

// A purse or a best score only ever grows from zero, so a stored one below zero was not written
// by the game (a hand edit, another tool): it counts as zero, said once, and the purse's next
// save writes the corrected value.
std::int32_t StoredCount(const char* key, const char* what) {
    const int stored = engine::Preferences::GetInt(key, 0);
    if (stored >= 0) return stored;
    engine::Log::Error("preferences: \"{}\" is {}, below zero; the {} starts from 0", key, stored, what);
    return 0;
}

// A purse or a score at the top of an int stays there instead of wrapping round to a negative one.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<std::int32_t>(std::clamp<long long>(sum, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

PlayerProgress::PlayerProgress(IPlayerSocialPlatform& playerSocialPlatform)
    : _playerSocialPlatform(playerSocialPlatform) {
    _highscore = StoredCount(HighscoreKey, "best score");
    _storedCoins = engine::Preferences::GetInt(CoinsKey, 0);
    SetCoins(StoredCount(CoinsKey, "purse"));
    SetCurrentScore(0);
    ActivateSocialPlatform();
}

void PlayerProgress::StartNewMatchProgress() {
    SetCurrentScore(0);
    _collectedCoinsDuringMatch = 0;
    _coinsBeforeMatch = _coins;
}

void PlayerProgress::ChangeCurrentScore(std::int32_t delta) { SetCurrentScore(SaturatingAdd(_currentScore, delta)); }

void PlayerProgress::IncreaseCoinsDuringMatch(std::int32_t amount) {
    if (amount <= 0) throw std::out_of_range(fmt::format("amount must be positive, was {}", amount));
    _collectedCoinsDuringMatch = SaturatingAdd(_collectedCoinsDuringMatch, amount);
    SetCoins(SaturatingAdd(_coins, amount));
}

bool PlayerProgress::SpendCoins(std::int32_t coinAmountToContinue) {
    if (_coins < coinAmountToContinue) return false;
    SetCoins(_coins - coinAmountToContinue);
    // Stored at once: the coins are paid whatever happens to the rest of the game.
    StoreCoins();
    engine::Preferences::Save();
    return true;
}

void PlayerProgress::RegisterNewMatchProgress() {
    // Equal to the best is not a new best.
    _gotNewHighscoreDuringLastMatch = _currentScore > _highscore;
    if (_gotNewHighscoreDuringLastMatch) {
        _highscore = _currentScore;
        engine::Preferences::SetInt(HighscoreKey, _highscore);
    }
    // Every game's score goes to the leaderboard, not only a new best.
    SubmitHighscoreToLeaderboard(_currentScore);
    // A purse that ends where it began is not written, unless the store holds another one:
    // a payment stored a smaller purse and the coins picked up after it brought it back.
    if (_coins != _coinsBeforeMatch || _coins != _storedCoins) {
        StoreCoins();
        engine::Preferences::Save();
    } else if (_gotNewHighscoreDuringLastMatch) {
        engine::Preferences::Save();
    }
}

void PlayerProgress::StoreCoins() {
    engine::Preferences::SetInt(CoinsKey, _coins);
    _storedCoins = _coins;
}

void PlayerProgress::SetCurrentScore(std::int32_t value) {
    _currentScore = value;
    _onScoreChanged.Raise();
}

void PlayerProgress::SetCoins(std::int32_t value) {
    _coins = value;
    _onCoinsChanged.Raise();
}

engine::Task<> PlayerProgress::ActivateSocialPlatform() {
    // The answer is not needed: the leaderboard request signs in again when it must.
    co_await _playerSocialPlatform.TryActivateSocialPlatform();
}

engine::Task<> PlayerProgress::SubmitHighscoreToLeaderboard(std::int32_t scoreToSubmit) {
    ILeaderboardPlatform* leaderboard = co_await _playerSocialPlatform.TryGetSocialPlatform();
    if (!leaderboard) co_return;
    leaderboard->ReportLeaderboardScore(static_cast<std::int64_t>(scoreToSubmit),
                                        std::string(LeaderboardIds::leaderboard_global_leaderboard),
                                        [](bool success) {
                                            engine::Log::Info("Submitted score to leaderboard success = {}",
                                                              success ? "True" : "False");
                                        });
}

}  // namespace murk
