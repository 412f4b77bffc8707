// Score reports and the screen's data. A report is written at once (one small SQLite insert per
// finished game) and answered through the main-thread queue, as a platform answers later.
#include "services/gameservices/LeaderboardClient.h"

#include "engine/core/Log.h"
#include "services/common/UtcTimestamp.h"
#include "services/gameservices/GameServicesClient.h"
#include "services/gameservices/LeaderboardScreen.h"

#include <fmt/format.h>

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
        // The server's answer comes much later and only reaches the log: the game goes on as
        // with the local board alone.
        if (OnlineLeaderboard* online = m_client.Online())
            online->Submit(std::string(leaderboardId), score);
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

    OnlineLeaderboard* online = m_client.Online();
    if (online) {
        // The screen opens at once, as without a server, and takes the server's board when it
        // comes; until then, and when it does not, it says the rows are the local ones.
        view.notice = m_serverBoard ? "World leaderboard" : "Local scores: asking the server";
        if (m_serverBoard) ApplyServerBoard(view, *m_serverBoard);
    }
    if (LeaderboardScreen* open = m_screen.Get()) {
        open->Refresh(view);
    } else {
        m_screen = engine::WeakRef<LeaderboardScreen>(&LeaderboardScreen::Open(*m_scene, view));
        if (GameServicesClient::DebugLogEnabled()) engine::Log::Info("Game services: leaderboard screen opened");
    }
    if (online) {
        // The game names its one leaderboard; the local file's latest one is a guess for tests.
        std::string leaderboardId = settings.shownLeaderboardId;
        if (leaderboardId.empty()) {
            try {
                leaderboardId = Store().LatestLeaderboardId().value_or("");
            } catch (const LeaderboardStoreError&) {
            }
        }
        const auto show = [this, local = view](std::optional<ServerBoard> board) {
            LeaderboardView shown = local;
            if (board) {
                m_serverBoard = *board;
                ApplyServerBoard(shown, *board);
                shown.notice = "World leaderboard";
            } else {
                shown.notice = "Local scores: server unreachable";
            }
            if (GameServicesClient::DebugLogEnabled()) engine::Log::Info("Game services: the screen shows {}", Describe(shown));
            if (LeaderboardScreen* open = m_screen.Get()) open->Refresh(shown);
        };
        // A server that did not answer once is not waited for again in this run.
        if (settings.waitForServerBoard && !m_serverSilent) {
            std::optional<ServerBoard> board = online->ReadBoard(leaderboardId);
            m_serverSilent = !board;
            show(std::move(board));
        } else {
            online->FetchBoard(leaderboardId, show);
        }
    }
}

void LeaderboardClient::ApplyServerBoard(LeaderboardView& view, const ServerBoard& board) {
    view.top = board.top;
    view.own = board.own;
    view.unreadable = false;
}

std::string LeaderboardClient::Describe(const LeaderboardView& view) {
    std::string rows;
    for (const LeaderboardEntry& entry : view.top)
        rows += fmt::format("{}{} {} {}", rows.empty() ? "" : "; ", entry.rank, entry.player, entry.score);
    const std::string own = view.own ? fmt::format("{} {} {}", view.own->rank, view.own->player, view.own->score) : "none";
    return fmt::format("{}: [{}], own best: {}", view.notice, rows, own);
}

}  // namespace murk::services
