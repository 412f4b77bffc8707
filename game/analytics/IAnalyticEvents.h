// The six gameplay moments the game reports. Callers fetch the sink from its service slot at
// each call and never learn whether it sends anything.
#pragma once

#include <string>

namespace murk {

class IAnalyticEvents {
public:
    virtual ~IAnalyticEvents() = default;
    virtual void MatchStarted(int highscore, int coins, bool controlsHidden) = 0;
    virtual void ScoreSubmitted(int lastScore, int highscore, int coins, int collectedCoins, int waveNum,
                                int deathCount) = 0;
    virtual void PaidToContinue(int currentScore, int highscore, int currentCoinsAfterPaying, int paidCoins,
                                int waveNum, int deathCount) = 0;
    virtual void DidntContinueWhenCoinsAreEnough(int currentScore, int highscore, int coins, int coinsToPay,
                                                 int waveNum, int deathCount) = 0;
    virtual void CharacterHit(int currentScore, int coins, int waveNum, const std::string& obstacle) = 0;
    virtual void LeaderboardOpened(int highscore, int coins) = 0;
};

}  // namespace murk
