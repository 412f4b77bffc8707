// Each operation lists its parameters in the order the analytics reports read them. The
// level-start and post-score names are the client's own, asked for at every call.
#include "game/analytics/RemoteAnalyticEvents.h"

#include "services/analytics/AnalyticsClient.h"

#include <cstdint>
#include <string>

namespace murk {

namespace {

using services::AnalyticsClient;
using services::EventParameter;

// Builds one integer parameter. The name is copied into a string of its own because the constants
// are string_views, and the value is widened from int to 64 bits, which keeps every int exact,
// negative ones included.
EventParameter Param(std::string_view name, int value) {
    return EventParameter(std::string(name), static_cast<std::int64_t>(value));
}

}  // namespace

// Works the same whether or not KeepAppAlive has been called: no event method here reads the held
// app, they all go through the client's static LogEvent. The flag travels as a number, since Param
// takes only an int: hidden controls give controls_hidden = 1, shown ones 0.
void RemoteAnalyticEvents::MatchStarted(int highscore, int coins, bool controlsHidden) {
    AnalyticsClient::LogEvent(AnalyticsClient::EventLevelStart(), {
                                                                      Param(HighscoreParam, highscore),
                                                                      Param(CoinsParam, coins),
                                                                      Param(ControlsHiddenParam, controlsHidden ? 1 : 0),
                                                                  });
}

// All six arguments are ints, so the compiler accepts two swapped ones without a word; check the
// order at the caller when changing this signature.
void RemoteAnalyticEvents::ScoreSubmitted(int lastScore, int highscore, int coins, int collectedCoins, int waveNum,
                                          int deathCount) {
    // ScoreSubmitted(120, 300, 45, 12, 7, 2) sends score 120, highscore 300, coins 45,
    // collected_coins 12, wave_num 7, death_count 2. The last score shares the "score" name with
    // the current score of the other events.
    AnalyticsClient::LogEvent(AnalyticsClient::EventPostScore(), {
                                                                     Param(ScoreParam, lastScore),
                                                                     Param(HighscoreParam, highscore),
                                                                     Param(CoinsParam, coins),
                                                                     Param(CollectedCoinsParam, collectedCoins),
                                                                     Param(WaveParam, waveNum),
                                                                     Param(DeathCountParam, deathCount),
                                                                 });
}

// Nothing is subtracted here: the caller passes the balance that is left after the payment.
void RemoteAnalyticEvents::PaidToContinue(int currentScore, int highscore, int currentCoinsAfterPaying, int paidCoins,
                                          int waveNum, int deathCount) {
    // With 50 coins and a price of 20, the caller passes 30 and 20, so coins + paid_coins gives
    // back the 50 held before.
    AnalyticsClient::LogEvent(SpentCoinsEvent, {
                                                   Param(ScoreParam, currentScore),
                                                   Param(HighscoreParam, highscore),
                                                   Param(CoinsParam, currentCoinsAfterPaying),
                                                   Param(PaidCoinsParam, paidCoins),
                                                   Param(WaveParam, waveNum),
                                                   Param(DeathCountParam, deathCount),
                                               });
}

// Here coins is the untouched balance: 50 coins and a declined price of 20 send coins 50 and
// paid_coins 20. Only the event name tells that nothing was paid, so the two must not be added as
// for spent_coins.
void RemoteAnalyticEvents::DidntContinueWhenCoinsAreEnough(int currentScore, int highscore, int coins,
                                                           int coinsToPay, int waveNum, int deathCount) {
    // The price goes under the same name as the coins paid, so both events read alike.
    AnalyticsClient::LogEvent(NotSpentCoinsEvent, {
                                                      Param(ScoreParam, currentScore),
                                                      Param(HighscoreParam, highscore),
                                                      Param(CoinsParam, coins),
                                                      Param(PaidCoinsParam, coinsToPay),
                                                      Param(WaveParam, waveNum),
                                                      Param(DeathCountParam, deathCount),
                                                  });
}

// Carries neither highscore nor death count, unlike the score and continue events.
void RemoteAnalyticEvents::CharacterHit(int currentScore, int coins, int waveNum, const std::string& obstacle) {
    // The obstacle is text, so its parameter is built directly instead of through Param, and it is
    // passed on unchanged, even when empty.
    AnalyticsClient::LogEvent(CharacterHitEvent, {
                                                     Param(ScoreParam, currentScore),
                                                     Param(CoinsParam, coins),
                                                     Param(WaveParam, waveNum),
                                                     EventParameter(std::string(ObstacleParam), obstacle),
                                                 });
}

// The only event besides the level start that carries no score.
void RemoteAnalyticEvents::LeaderboardOpened(int highscore, int coins) {
    AnalyticsClient::LogEvent(LeaderboardOpenedEvent, {
                                                          Param(HighscoreParam, highscore),
                                                          Param(CoinsParam, coins),
                                                      });
}

}  // namespace murk
