// A run's service set-up: the options reach the two clients, the leaderboard shown is the
// game's configured one, and the shutdown leaves nothing for a next run in the same process.
#include "support/CoreTest.h"
#include "support/TempFolder.h"

#include "GameSettings.h"
#include "app/ServicesSetup.h"
#include "game/analytics/AnalyticsBootstrap.h"
#include "game/analytics/FakeAnalyticEvents.h"
#include "game/analytics/RemoteAnalyticEvents.h"
#include "game/generic/ServiceLocator.h"
#include "game/social/LeaderboardIds.h"
#include "services/analytics/AnalyticsClient.h"
#include "services/analytics/EventStore.h"
#include "services/gameservices/GameServicesClient.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using murk::ServiceLocator;
using murk::services::AnalyticsClient;
using murk::services::GameServicesClient;
using murk::services::SignInOutcome;

// Each test passes options and a temporary folder to ConfigureServices, then reads the result
// through process-wide access points: the analytics sink in ServiceLocator and the
// GameServicesClient instance. The fixture puts a fake sink in the locator first, so a test can
// tell whether the set-up replaced it. Analytics set-up is a task that Await must see finished
// before its outcome is checked. The destructor's body shuts the services down while the fake and
// the folder, both members, still exist.
class ServicesSetupTest : public engine::testing::CoreTest {
protected:
    ServicesSetupTest() { ServiceLocator<murk::IAnalyticEvents>::Service = &m_fake; }
    ~ServicesSetupTest() override {
        murk::ShutdownServices();
    }

    // The check runs on a worker: wait in real time, running step 6 in between.
    static void Await(const engine::Task<>& task) {
        // With 5000 passes of at least 1 ms each, a task that never completes fails after five
        // seconds or more instead of hanging the run.
        for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
            engine::MainThread::RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal assertion returns from this helper only, so the calling test carries on after
        // it.
        ASSERT_TRUE(task.IsCompleted());
    }

    murk::testing::TempFolder m_folder;
    murk::FakeAnalyticEvents m_fake;
};

TEST_F(ServicesSetupTest, WithoutAnalyticsNothingIsSentAndOneErrorLineNamesTheStatus) {
    murk::Options options;
    options.analytics = false;
    murk::ConfigureServices(options, m_folder.Path());
    const engine::Task<> setup = murk::AnalyticsBootstrap::SetupAnalyticsAsync();
    ServiceLocator<murk::IAnalyticEvents>::Service->MatchStarted(1, 2, false);
    Await(setup);

    // ElementsAre also fixes the count: a second error line fails the test, while EndsWith leaves
    // the start of the line open.
    EXPECT_THAT(log.Errors(), ::testing::ElementsAre(::testing::EndsWith(
                                  "error: Could not resolve all dependencies of the analytics client: "
                                  "UnavailableDisabled")));
    // The locator must still hold a usable sink after the failed set-up, because this call goes
    // straight through the pointer.
    ServiceLocator<murk::IAnalyticEvents>::Service->MatchStarted(1, 2, false);
    EXPECT_FALSE(fs::exists(m_folder.Path() / "analytics"));
}

TEST_F(ServicesSetupTest, EventsGoToThisRunsDataFolderAndTheShutdownLetsTheSinkGo) {
    murk::ConfigureServices({}, m_folder.Path());
    const engine::Task<> setup = murk::AnalyticsBootstrap::SetupAnalyticsAsync();
    Await(setup);
    murk::IAnalyticEvents* sink = ServiceLocator<murk::IAnalyticEvents>::Service;
    // The cast gives null for an empty locator as well as for the fake still being there, and
    // stopping here protects the call through sink below.
    ASSERT_NE(dynamic_cast<murk::RemoteAnalyticEvents*>(sink), nullptr);
    sink->LeaderboardOpened(3, 4);
    EXPECT_TRUE(fs::exists(murk::services::EventStore::PathIn(m_folder.Path())));
    EXPECT_TRUE(log.Errors().empty());

    // The fixture's destructor calls this again, so a second shutdown in a row has to be harmless.
    murk::ShutdownServices();
    EXPECT_EQ(ServiceLocator<murk::IAnalyticEvents>::Service, nullptr);
    EXPECT_EQ(AnalyticsClient::DefaultInstance(), nullptr);
}

TEST_F(ServicesSetupTest, TheProfileAndTheSignInAnswerComeFromTheOptions) {
    murk::Options options;
    options.playerName = "Ash";
    options.signIn = SignInOutcome::Cancel;
    murk::ConfigureServices(options, m_folder.Path());
    const GameServicesClient& client = GameServicesClient::Instance();
    EXPECT_EQ(client.PlayerName(), "Ash");
    EXPECT_EQ(client.Settings().signIn, SignInOutcome::Cancel);
    EXPECT_EQ(client.Settings().dataFolder, m_folder.Path());
    EXPECT_EQ(client.Settings().shownLeaderboardId, murk::settings::LeaderboardId);
    EXPECT_EQ(murk::LeaderboardIds::leaderboard_global_leaderboard, murk::settings::LeaderboardId);
    EXPECT_FALSE(client.IsAuthenticated());

    // The client reference was taken before this second call, so the same object must take the new
    // settings, and default options must replace "Ash" and Cancel rather than leave them.
    murk::ConfigureServices({}, m_folder.Path());
    EXPECT_EQ(client.PlayerName(), murk::services::DefaultPlayerName());
    EXPECT_EQ(client.Settings().signIn, SignInOutcome::Ok);
}

}  // namespace
