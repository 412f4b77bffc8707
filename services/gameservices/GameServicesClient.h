// Our game-services client: a local player profile, an automatic sign-in whose answer is a
// setting, and a leaderboard kept in SQLite with a screen drawn by the engine over the game.
//
//   GameServicesClient::Configure({dataFolder, playerName, SignInOutcome::Ok});   // at start
//   GameServicesClient::SetDebugLogEnabled(true);
//   auto& client = GameServicesClient::Instance();
//   client.Authenticate([](SignInStatus s) { ... });        // called back later, on the main thread
//   client.Leaderboard().ReportScore(id, 12, [](bool ok) { ... });
//
// Like a real platform's client, it never calls back inside the call that asked: callbacks are
// posted to the main thread and run in step 6 of a tick.
#pragma once

#include "services/gameservices/GameServicesSettings.h"
#include "services/gameservices/LeaderboardClient.h"
#include "services/gameservices/OnlineLeaderboard.h"
#include "services/gameservices/SignInStatus.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace murk::services {

class GameServicesClient {
public:
    // Sets the profile and the sign-in answer, and signs the player out. Callbacks still pending
    // from before are dropped. With a server URL in the settings, the online leaderboard starts
    // too; the one of the settings before is stopped first (after the submission it is sending).
    static void Configure(GameServicesSettings settings);
    static GameServicesClient& Instance();

    // A client-wide switch: the client writes what it does to the log (info lines).
    static void SetDebugLogEnabled(bool enabled);
    static bool DebugLogEnabled();

    bool IsAuthenticated() const { return m_signedIn; }
    // Signs the player in by the sign-in setting and calls back with its status, later; the
    // "never" setting never calls back. Signed in already: calls back with success.
    void Authenticate(std::function<void(SignInStatus)> callback);
    // How many sign-ins were asked for since Configure (tests).
    int SignInRequests() const { return m_signInRequests; }

    const std::string& PlayerName() const { return m_settings.playerName; }
    const GameServicesSettings& Settings() const { return m_settings; }
    LeaderboardClient& Leaderboard() { return m_leaderboard; }
    // The online leaderboard, or null without --leaderboard-server.
    OnlineLeaderboard* Online() { return m_online.get(); }

    // Posts work to the main thread unless a Configure comes first (then it is dropped).
    void PostCallback(std::function<void()> work);

    GameServicesClient(const GameServicesClient&) = delete;
    GameServicesClient& operator=(const GameServicesClient&) = delete;

private:
    GameServicesClient();

    GameServicesSettings m_settings;
    bool m_signedIn = false;
    int m_signInRequests = 0;
    std::uint64_t m_generation = 0;  // bumped by Configure, so stale callbacks are dropped
    LeaderboardClient m_leaderboard;
    std::unique_ptr<OnlineLeaderboard> m_online;
};

}  // namespace murk::services
