// The sink in place until the analytics client is ready (and for good if it never is):
// every event is dropped.
#pragma once

#include "game/analytics/IAnalyticEvents.h"

namespace murk {

class FakeAnalyticEvents final : public IAnalyticEvents {
public:
    void MatchStarted(int, int, bool) override {}
    void ScoreSubmitted(int, int, int, int, int, int) override {}
    void PaidToContinue(int, int, int, int, int, int) override {}
    void DidntContinueWhenCoinsAreEnough(int, int, int, int, int, int) override {}
    void CharacterHit(int, int, int, const std::string&) override {}
    void LeaderboardOpened(int, int) override {}
};

}  // namespace murk
