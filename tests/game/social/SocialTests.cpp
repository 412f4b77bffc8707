// The social platform over the game-services client: what signing in yields for each answer
// of the sign-in setting, the already-signed-in shortcut, overlapping requests, and scores
// reported through the platform's leaderboard.
#include "support/CoreTest.h"

#include "game/social/PlayerGameServicesPlatform.h"
#include "services/gameservices/GameServicesClient.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using murk::services::GameServicesClient;
using murk::services::ParseSignInOutcome;
using murk::services::SignInOutcome;
using murk::services::SignInStatus;

// The client is reached through static calls and outlives each test, so the fixture configures it
// at the start and puts it back at the end.
class SocialTest : public engine::testing::CoreTest {
protected:
    // The members below are initialized before this body runs, so the data folder is already set
    // when the settings are filled in.
    SocialTest() {
        SignInWith(SignInOutcome::Ok);
    }
    ~SocialTest() override {
        // Runs before the temporary folder member is destroyed, so the client has let go of these
        // settings while the folder object still exists.
        GameServicesClient::Configure({});
        GameServicesClient::SetDebugLogEnabled(false);
    }
    // The tests rely on each call starting the client afresh, signed out and with its request
    // count at zero, not just on the new outcome.
    void SignInWith(SignInOutcome outcome) {
        murk::services::GameServicesSettings settings;
        settings.dataFolder = m_dataFolder;
        settings.playerName = "Wren";
        settings.signIn = outcome;
        GameServicesClient::Configure(settings);
    }

    // A few ticks' worth of step 6: callbacks posted by the client and the continuations after them.
    static void RunTicks(int count = 3) {
        for (int i = 0; i < count; ++i) engine::MainThread::RunPending();
    }

    // Must stay above the data folder, whose initial value is built from it.
    murk::testing::TempFolder m_temp{"murk-social"};
    fs::path m_dataFolder = m_temp / "data";  // made by the services themselves
};

TEST(SignInSetting, ParsesItsFourWordsOnly) {
    EXPECT_EQ(ParseSignInOutcome("ok"), SignInOutcome::Ok);
    EXPECT_EQ(ParseSignInOutcome("fail"), SignInOutcome::Fail);
    EXPECT_EQ(ParseSignInOutcome("cancel"), SignInOutcome::Cancel);
    EXPECT_EQ(ParseSignInOutcome("never"), SignInOutcome::Never);
    // The match is exact: case counts, a trailing space is not trimmed, and an empty word gives no
    // outcome rather than a default one.
    for (const char* wrong : {"", "OK", "yes", "ok "}) EXPECT_EQ(ParseSignInOutcome(wrong), std::nullopt) << wrong;
}

TEST_F(SocialTest, SignInYieldsWhatTheSettingAnswersAndNeverInsideTheCall) {
    struct Case {
        SignInOutcome outcome;
        std::optional<SignInStatus> status;  // none: never called back
    };
    const Case cases[] = {
        {SignInOutcome::Ok, SignInStatus::Success},
        {SignInOutcome::Fail, SignInStatus::InternalError},
        {SignInOutcome::Cancel, SignInStatus::Canceled},
        {SignInOutcome::Never, std::nullopt},
    };
    for (const Case& c : cases) {
        // Adds the outcome's number to a failure message, since all the cases share one test body.
        SCOPED_TRACE(static_cast<int>(c.outcome));
        SignInWith(c.outcome);
        std::optional<SignInStatus> received;
        GameServicesClient::Instance().Authenticate([&](SignInStatus s) { received = s; });
        EXPECT_FALSE(received.has_value());  // a platform answers later, not inside the call
        RunTicks();
        EXPECT_EQ(received, c.status);

        // Configured a second time so that the sign-in just made does not count: without it a
        // successful case would be signed in already, and the tasks below would complete at once.
        SignInWith(c.outcome);
        murk::PlayerGameServicesPlatform platform;
        engine::Task<bool> activated = platform.TryActivateSocialPlatform();
        // Asked before any tick has run, so the first request is still open and this one cannot
        // take the shortcut for a signed-in player.
        engine::Task<murk::ILeaderboardPlatform*> leaderboard = platform.TryGetSocialPlatform();
        EXPECT_FALSE(activated.IsCompleted());
        EXPECT_FALSE(leaderboard.IsCompleted());
        RunTicks();
        // An outcome that never answers has no status, which compares unequal to Success, so the
        // platform is then expected to stay inactive.
        const bool success = c.status == SignInStatus::Success;
        EXPECT_EQ(activated.IsCompleted(), c.status.has_value());
        EXPECT_EQ(leaderboard.IsCompleted(), c.status.has_value());
        // Results are read only where an answer is due; with no answer both tasks are still open.
        if (c.status) {
            EXPECT_EQ(activated.Result(), success);
            EXPECT_EQ(leaderboard.Result() != nullptr, success);
        }
        EXPECT_EQ(platform.IsSocialPlatformActive(), success);
        // Two even when no answer comes, because requests are counted when made. The direct
        // Authenticate above is not among them, as the client was configured again after it.
        EXPECT_EQ(GameServicesClient::Instance().SignInRequests(), 2);  // overlapping requests, each its own
    }
}

TEST_F(SocialTest, SignedInAlreadyAnswersAtOnceWithoutASignInRequest) {
    murk::PlayerGameServicesPlatform platform;
    // The task is dropped on purpose: only the signed-in state it leaves behind matters here.
    platform.TryActivateSocialPlatform();
    RunTicks();
    ASSERT_TRUE(platform.IsSocialPlatformActive());

    engine::Task<bool> activated = platform.TryActivateSocialPlatform();
    engine::Task<murk::ILeaderboardPlatform*> leaderboard = platform.TryGetSocialPlatform();
    // No tick has run since the two calls, so both must have been completed inside them.
    ASSERT_TRUE(activated.IsCompleted());
    ASSERT_TRUE(leaderboard.IsCompleted());
    EXPECT_TRUE(activated.Result());
    EXPECT_NE(leaderboard.Result(), nullptr);
    // The one request is that of the first activation; the two later calls added none.
    EXPECT_EQ(GameServicesClient::Instance().SignInRequests(), 1);
}

TEST_F(SocialTest, TheConstructionSwitchesTheClientsDebugLogOn) {
    // Switched off first, so that the value read below can only come from the constructor.
    GameServicesClient::SetDebugLogEnabled(false);
    murk::PlayerGameServicesPlatform platform;
    EXPECT_TRUE(GameServicesClient::DebugLogEnabled());
}

TEST_F(SocialTest, ScoresReportedThroughThePlatformAreStoredForTheProfileAndAnsweredLater) {
    murk::PlayerGameServicesPlatform platform;
    engine::Task<murk::ILeaderboardPlatform*> got = platform.TryGetSocialPlatform();
    RunTicks();
    ASSERT_TRUE(got.IsCompleted());
    murk::ILeaderboardPlatform* leaderboard = got.Result();
    ASSERT_NE(leaderboard, nullptr);

    std::optional<bool> success;
    leaderboard->ReportLeaderboardScore(12, "board-test", [&](bool ok) { success = ok; });
    // The callback must not run inside the call, the same rule as for signing in.
    EXPECT_FALSE(success.has_value());
    RunTicks();
    // Comparing the optional itself with true fails both on a refused score and on a callback that
    // never came.
    EXPECT_EQ(success, true);
    // The score was reported without a player name, so finding it under the name from the
    // fixture's settings shows that it was stored for the signed-in profile. As the only score on
    // a fresh board it ranks first.
    const auto best = GameServicesClient::Instance().Leaderboard().PlayerBest("board-test", "Wren");
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->score, 12);
    EXPECT_EQ(best->rank, 1);
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
