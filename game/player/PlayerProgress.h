// The player's progress record: the running game's score, the coin purse, the best score ever
// and what the last game did. The only reader and writer of "HighScore" and "Coins" in the
// preferences store, and the only part of the game that reports scores to the leaderboard.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Task.h"

#include <cstdint>

namespace murk {

class IPlayerSocialPlatform;

class PlayerProgress {
public:
    static constexpr const char* HighscoreKey = "HighScore";
    static constexpr const char* CoinsKey = "Coins";

    // Loads the stored best score and purse and starts the player's sign-in.
    explicit PlayerProgress(IPlayerSocialPlatform& playerSocialPlatform);
    PlayerProgress(const PlayerProgress&) = delete;
    PlayerProgress& operator=(const PlayerProgress&) = delete;

    std::int32_t Highscore() const { return _highscore; }
    std::int32_t CurrentScore() const { return _currentScore; }
    std::int32_t Coins() const { return _coins; }
    std::int32_t CollectedCoinsDuringMatch() const { return _collectedCoinsDuringMatch; }
    bool GotNewHighscoreDuringLastMatch() const { return _gotNewHighscoreDuringLastMatch; }
    bool HasEverPlayed() const { return _highscore != 0; }
    bool IsSkilledEnoughToHideControls() const { return _highscore > 9; }

    // Raised after every write of the score / the purse; subscribers read what they need.
    engine::Event<>& OnScoreChanged() { return _onScoreChanged; }
    engine::Event<>& OnCoinsChanged() { return _onCoinsChanged; }

    void StartNewMatchProgress();
    void ChangeCurrentScore(std::int32_t delta);
    // std::out_of_range for an amount of 0 or less, and nothing changes. Stores nothing: the
    // purse reaches the store at a paid continue or at game over.
    void IncreaseCoinsDuringMatch(std::int32_t amount);
    // Refuses with false when the purse is too small; otherwise pays and stores the purse at once.
    bool SpendCoins(std::int32_t coinAmountToContinue);
    // Closes the game: best score, storage, and the game's score to the leaderboard.
    void RegisterNewMatchProgress();

private:
    void SetCurrentScore(std::int32_t value);
    void SetCoins(std::int32_t value);
    void StoreCoins();  // writes the purse under "Coins" (the caller saves)
    engine::Task<> ActivateSocialPlatform();
    engine::Task<> SubmitHighscoreToLeaderboard(std::int32_t scoreToSubmit);

    IPlayerSocialPlatform& _playerSocialPlatform;
    std::int32_t _highscore = 0;
    std::int32_t _currentScore = 0;
    std::int32_t _coins = 0;
    std::int32_t _coinsBeforeMatch = 0;
    // The purse as the store holds it: read at construction, written by a payment and at game
    // over. The game over also compares with this, so coins picked up after a paid continue
    // (which may bring the purse back to where the game began) are not lost.
    std::int32_t _storedCoins = 0;
    std::int32_t _collectedCoinsDuringMatch = 0;
    bool _gotNewHighscoreDuringLastMatch = false;
    engine::Event<> _onScoreChanged;
    engine::Event<> _onCoinsChanged;
};

}  // namespace murk
