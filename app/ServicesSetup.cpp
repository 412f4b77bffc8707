// The settings of the two service clients for one run. The leaderboard the screen lists is the
// game's one leaderboard, from the settings compiled into the app.
#include "app/ServicesSetup.h"

#include "game/analytics/AnalyticsBootstrap.h"
#include "game/social/LeaderboardIds.h"
#include "services/analytics/AnalyticsClient.h"
#include "services/gameservices/GameServicesClient.h"

#include <string>
#include <utility>

namespace murk {

void ConfigureServices(const Options& options, const std::filesystem::path& dataFolder,
                       services::RunRecordingSource recording) {
    // A run in the same process before this one (tests) leaves nothing behind.
    ShutdownServices();

    services::AnalyticsSettings analytics;
    analytics.dataFolder = dataFolder;
    analytics.enabled = options.analytics;
    services::AnalyticsClient::Configure(analytics);

    services::GameServicesSettings gameServices;
    gameServices.dataFolder = dataFolder;
    gameServices.playerName = options.playerName;  // empty: the login name
    gameServices.signIn = options.signIn;
    gameServices.shownLeaderboardId = std::string(LeaderboardIds::leaderboard_global_leaderboard);
    gameServices.serverUrl = options.leaderboardServer;
    gameServices.recording = std::move(recording);
    gameServices.waitForServerBoard = options.headless;
    services::GameServicesClient::Configure(gameServices);
    // The social platform switches the client's debug log on when the scene creates it.
    services::GameServicesClient::SetDebugLogEnabled(false);
}

void ShutdownServices() {
    services::AnalyticsClient::Reset();
    AnalyticsBootstrap::ReleaseRemoteSink();

    services::GameServicesClient& client = services::GameServicesClient::Instance();
    client.Leaderboard().AttachScene(nullptr);
    client.Leaderboard().ResetCounters();
    // Signs the player out and drops callbacks still queued for the main thread.
    services::GameServicesClient::Configure({});
}

}  // namespace murk
