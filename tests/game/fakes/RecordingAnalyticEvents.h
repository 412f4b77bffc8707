// An analytics sink that writes down every call with its arguments, in order, so a test can
// compare the whole list at once.
#pragma once

#include "game/analytics/IAnalyticEvents.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace murk::testing {

// Turns each analytics call into one line of text, the method's name and then its arguments in
// declared order, and appends it to one public list. Comparing that list therefore checks values,
// order and number of calls together. Nothing here clears it, so calls from a test's setup stay in
// front.
class RecordingAnalyticEvents final : public IAnalyticEvents {
public:
    std::vector<std::string> calls;

    void MatchStarted(int highscore, int coins, bool controlsHidden) override {
        // fmt writes a bool as a word: 120, 5 and true give "MatchStarted(120, 5, true)".
        calls.push_back(fmt::format("MatchStarted({}, {}, {})", highscore, coins, controlsHidden));
    }
    void ScoreSubmitted(int lastScore, int highscore, int coins, int collectedCoins, int waveNum,
                        int deathCount) override {
        calls.push_back(fmt::format("ScoreSubmitted({}, {}, {}, {}, {}, {})", lastScore, highscore, coins,
                                    collectedCoins, waveNum, deathCount));
    }
    void PaidToContinue(int currentScore, int highscore, int currentCoinsAfterPaying, int paidCoins, int waveNum,
                        int deathCount) override {
        // The balance after paying comes before the amount paid; both are plain ints, so a swap
        // would compile and show only in this text.
        calls.push_back(fmt::format("PaidToContinue({}, {}, {}, {}, {}, {})", currentScore, highscore,
                                    currentCoinsAfterPaying, paidCoins, waveNum, deathCount));
    }
    void DidntContinueWhenCoinsAreEnough(int currentScore, int highscore, int coins, int coinsToPay, int waveNum,
                                         int deathCount) override {
        calls.push_back(fmt::format("DidntContinueWhenCoinsAreEnough({}, {}, {}, {}, {}, {})", currentScore,
                                    highscore, coins, coinsToPay, waveNum, deathCount));
    }
    void CharacterHit(int currentScore, int coins, int waveNum, const std::string& obstacle) override {
        // The obstacle goes in without quotes: 12, 3, 2 and Ghost give "CharacterHit(12, 3, 2,
        // Ghost)".
        calls.push_back(fmt::format("CharacterHit({}, {}, {}, {})", currentScore, coins, waveNum, obstacle));
    }
    void LeaderboardOpened(int highscore, int coins) override {
        calls.push_back(fmt::format("LeaderboardOpened({}, {})", highscore, coins));
    }
};

}  // namespace murk::testing
