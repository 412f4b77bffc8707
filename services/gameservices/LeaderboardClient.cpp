// Score reports and the screen's data. A report is written at once (one small SQLite insert per
// finished game) and answered through the main-thread queue, as a platform answers later.
#include "services/gameservices/LeaderboardClient.h"

#include "engine/core/Log.h"
#include "services/common/UtcTimestamp.h"
#include "services/gameservices/GameServicesClient.h"
#include "services/gameservices/LeaderboardScreen.h"

#include <utility>

namespace murk::services {

LeaderboardStore LeaderboardClient::Store() const {
    return LeaderboardStore(LeaderboardStore::PathIn(m_client.Settings().dataFolder));
}

void LeaderboardClient::ReportScore(std::string_view leaderboardId, std::int64_t score,
                                    std::function<void(bool)> callback) {
    bool stored = false;
    if (!m_client.IsAuthenticated()) {
        if (GameServicesClient::DebugLogEnabled())
            engine::Log::Info("Game services: score {} not reported, nobody is signed in", score);
    } else {
        try {
            Store().Insert(leaderboardId, m_client.PlayerName(), score, UtcTimestampNow());
            stored = true;
            if (m_storeFailureReported) {
                m_storeFailureReported = false;
                engine::Log::Info("Leaderboard: scores are stored again");
            }
            if (GameServicesClient::DebugLogEnabled())
                engine::Log::Info("Game services: score {} reported to {}", score, leaderboardId);
        } catch (const LeaderboardStoreError& error) {
            if (!m_storeFailureReported)
                engine::Log::Error("Leaderboard: the score could not be stored: {}", error.what());
            m_storeFailureReported = true;
        }
    }
    if (callback) m_client.PostCallback([stored, callback = std::move(callback)] { callback(stored); });
}

std::vector<LeaderboardEntry> LeaderboardClient::TopScores(std::string_view leaderboardId, int count) const {
    return Store().Top(leaderboardId, count);
}

std::optional<LeaderboardEntry> LeaderboardClient::PlayerBest(std::string_view leaderboardId,
                                                              std::string_view player) const {
    return Store().Best(leaderboardId, player);
}

LeaderboardScreen* LeaderboardClient::OpenScreen() const { return m_screen.Get(); }

void LeaderboardClient::ShowLeaderboard() {
    ++m_showRequests;
    if (!m_client.IsAuthenticated()) {
        if (GameServicesClient::DebugLogEnabled())
            engine::Log::Info("Game services: the leaderboard needs a signed-in player");
        return;
    }
    const GameServicesSettings& settings = m_client.Settings();
    if (!settings.leaderboardScreenEnabled) return;
    if (!m_scene) {
        engine::Log::Error("Leaderboard: no scene to show the leaderboard screen in");
        return;
    }

    LeaderboardView view;
    view.playerName = m_client.PlayerName();
    try {
        const LeaderboardStore store = Store();
        std::string leaderboardId = settings.shownLeaderboardId;
        if (leaderboardId.empty()) leaderboardId = store.LatestLeaderboardId().value_or("");
        view.top = store.Top(leaderboardId, ShownRows);
        view.own = store.Best(leaderboardId, view.playerName);
    } catch (const LeaderboardStoreError& error) {
        engine::Log::Error("Leaderboard: the scores could not be read: {}", error.what());
        view.unreadable = true;
    }

    if (LeaderboardScreen* open = m_screen.Get()) {
        open->Refresh(view);
        return;
    }
    m_screen = engine::WeakRef<LeaderboardScreen>(&LeaderboardScreen::Open(*m_scene, view));
    if (GameServicesClient::DebugLogEnabled()) engine::Log::Info("Game services: leaderboard screen opened");
}

}  // namespace murk::services
