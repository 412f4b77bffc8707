// The game-services client's leaderboard: score reports stored in leaderboard.sqlite, and the
// leaderboard screen over the game. Owned by GameServicesClient (its shared instance hands it out).
#pragma once

#include "engine/scene/WeakRef.h"
#include "services/gameservices/LeaderboardEntry.h"
#include "services/gameservices/LeaderboardStore.h"
#include "services/gameservices/OnlineLeaderboard.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace murk::services {

class GameServicesClient;
class LeaderboardScreen;
struct LeaderboardView;

class LeaderboardClient {
public:
    static constexpr int ShownRows = 10;

    explicit LeaderboardClient(GameServicesClient& client) : m_client(client) {}

    // Stores one row for the signed-in player and calls back later with whether it was stored:
    // false when nobody is signed in or the file cannot take it (one error line naming the file).
    void ReportScore(std::string_view leaderboardId, std::int64_t score, std::function<void(bool success)> callback);

    // Opens the leaderboard screen in the attached scene, or refreshes it when it is open.
    // Nothing opens while nobody is signed in. With a leaderboard server the screen shows the
    // server's board when it arrives, and says so; else that it shows the local board.
    void ShowLeaderboard();

    // The scene the screen is drawn in; the app attaches its scene after loading it and
    // detaches it (nullptr) before the scene goes away.
    void AttachScene(engine::Scene* scene) { m_scene = scene; }

    // Queries (the screen and tests). Throw LeaderboardStoreError when the file cannot be read.
    std::vector<LeaderboardEntry> TopScores(std::string_view leaderboardId, int count = ShownRows) const;
    std::optional<LeaderboardEntry> PlayerBest(std::string_view leaderboardId, std::string_view player) const;
    LeaderboardStore Store() const;

    // The open screen, or null (tests and the input scripts' checks).
    LeaderboardScreen* OpenScreen() const;
    int ShowRequests() const { return m_showRequests; }
    void ResetCounters() {
        m_showRequests = 0;
        m_serverBoard.reset();
        m_serverSilent = false;
    }

    // One line of what a view shows (the debug log, tests).
    static std::string Describe(const LeaderboardView& view);

private:
    static void ApplyServerBoard(LeaderboardView& view, const ServerBoard& board);

    GameServicesClient& m_client;
    engine::Scene* m_scene = nullptr;
    engine::WeakRef<LeaderboardScreen> m_screen;
    int m_showRequests = 0;
    std::optional<ServerBoard> m_serverBoard;  // the last board the server sent, shown first next time
    bool m_serverSilent = false;               // a board read got no answer in this run
    // A full disk or a read-only folder fails every game's score alike: said once, and again
    // only after a score has been stored in between.
    bool m_storeFailureReported = false;
};

}  // namespace murk::services
