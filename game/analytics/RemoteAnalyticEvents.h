// The analytics sink that sends: each gameplay moment becomes one event of the analytics
// client, its parameters in a fixed order. Installed by AnalyticsBootstrap as the client's
// check starts; the client keeps what it is sent until the check answers.
#pragma once

#include "game/analytics/IAnalyticEvents.h"
#include "services/analytics/AnalyticsApp.h"

#include <memory>
#include <string_view>

namespace murk {

class RemoteAnalyticEvents final : public IAnalyticEvents {
public:
    static constexpr std::string_view NotSpentCoinsEvent = "not_spent_coins";
    static constexpr std::string_view SpentCoinsEvent = "spent_coins";
    static constexpr std::string_view CharacterHitEvent = "character_hit";
    static constexpr std::string_view LeaderboardOpenedEvent = "leaderboard_opened";
    static constexpr std::string_view HighscoreParam = "highscore";
    static constexpr std::string_view ScoreParam = "score";
    static constexpr std::string_view CoinsParam = "coins";
    static constexpr std::string_view PaidCoinsParam = "paid_coins";
    static constexpr std::string_view CollectedCoinsParam = "collected_coins";
    static constexpr std::string_view ControlsHiddenParam = "controls_hidden";
    static constexpr std::string_view WaveParam = "wave_num";
    static constexpr std::string_view DeathCountParam = "death_count";
    static constexpr std::string_view ObstacleParam = "obstacle";

    explicit RemoteAnalyticEvents(std::shared_ptr<services::AnalyticsApp> app)
        : _appInstanceToKeepInMemory(std::move(app)) {}
    // The client's app, once its check has answered (the sink is installed before).
    void KeepAppAlive(std::shared_ptr<services::AnalyticsApp> app) { _appInstanceToKeepInMemory = std::move(app); }

    void MatchStarted(int highscore, int coins, bool controlsHidden) override;
    void ScoreSubmitted(int lastScore, int highscore, int coins, int collectedCoins, int waveNum,
                        int deathCount) override;
    void PaidToContinue(int currentScore, int highscore, int currentCoinsAfterPaying, int paidCoins, int waveNum,
                        int deathCount) override;
    void DidntContinueWhenCoinsAreEnough(int currentScore, int highscore, int coins, int coinsToPay, int waveNum,
                                         int deathCount) override;
    void CharacterHit(int currentScore, int coins, int waveNum, const std::string& obstacle) override;
    void LeaderboardOpened(int highscore, int coins) override;

private:
    // Held only so the client stays alive as long as the sink; events go through the client.
    std::shared_ptr<services::AnalyticsApp> _appInstanceToKeepInMemory;
};

}  // namespace murk
