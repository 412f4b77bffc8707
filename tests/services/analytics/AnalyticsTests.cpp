// Analytics: the event line format, the client's dependency check, the sending sink's events
// and parameters, and the setup that swaps the no-op sink for the sending one on the main thread.
#include "support/CoreTest.h"
#include "support/Files.h"
#include "support/TempFolder.h"

#include "game/analytics/AnalyticsBootstrap.h"
#include "game/analytics/FakeAnalyticEvents.h"
#include "game/analytics/RemoteAnalyticEvents.h"
#include "game/generic/ServiceLocator.h"
#include "services/analytics/AnalyticsClient.h"
#include "services/analytics/EventStore.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Time.h"
#include "services/common/UtcTimestamp.h"

namespace {

namespace fs = std::filesystem;
using murk::services::AnalyticsClient;
using murk::services::DependencyStatus;
using murk::services::EventParameter;
using murk::services::EventStore;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using murk::testing::Lines;
using murk::testing::ReadFile;

// Waits (in real time: the check runs on a worker) until `done` holds, running the main
// thread's queue in between when `pump` is set.
template <typename Done>
bool WaitUntil(Done done, bool pump = true) {
    for (int i = 0; i < 5000 && !done(); ++i) {
        if (pump) engine::MainThread::RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

class AnalyticsTest : public engine::testing::CoreTest {
protected:
    AnalyticsTest() {
        AnalyticsClient::Reset();
        AnalyticsClient::Configure({m_dataFolder, true});
        murk::ServiceLocator<murk::IAnalyticEvents>::Service = &m_fake;
    }
    ~AnalyticsTest() override {
        AnalyticsClient::Reset();
    }

    DependencyStatus Check() {
        engine::Task<DependencyStatus> check = AnalyticsClient::CheckAndFixDependenciesAsync();
        EXPECT_TRUE(WaitUntil([&] { return check.IsCompleted(); }));
        return check.Result();
    }

    // The event lines with their time stamps checked and taken out.
    std::vector<std::string> EventsWithoutTime() {
        std::vector<std::string> events;
        for (std::string line : Lines(ReadFile(EventStore::PathIn(m_dataFolder)))) {
            const std::string prefix = R"({"time": ")";
            EXPECT_THAT(line, MatchesRegex(R"(\{"time": "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z", .*)"));
            events.push_back(line.substr(prefix.size() + 20 + 3));  // the stamp, its quote, ", "
        }
        return events;
    }

    murk::testing::TempFolder m_temp{"murk-analytics"};
    fs::path m_dataFolder = m_temp / "data";  // made by the client itself
    murk::FakeAnalyticEvents m_fake;
};

TEST(AnalyticsEventLine, NameAndParametersInOrderWithIntegersAndStrings) {
    EXPECT_EQ(EventStore::FormatLine("2026-12-22T20:33:55Z", "character_hit",
                                     {{"score", 12}, {"coins", 3}, {"wave_num", 5}, {"obstacle", "Ghost"}}),
              R"({"time": "2026-12-22T20:33:55Z", "event": "character_hit", )"
              R"("params": [["score", 12], ["coins", 3], ["wave_num", 5], ["obstacle", "Ghost"]]})");
    EXPECT_EQ(EventStore::FormatLine("t", "level_start", {}), R"({"time": "t", "event": "level_start", "params": []})");
}

TEST(AnalyticsEventLine, EscapesWhatJsonNeedsAndKeepsExtremeIntegers) {
    const std::string tricky = "Ghost \"the\" \\ one\nline\x01";
    const std::string line = EventStore::FormatLine(
        "t", "say \"hi\"", {{"obstacle", tricky}, {"low", INT64_MIN}, {"high", INT64_MAX}, {"bad", "\xff\xfe"}});
    const nlohmann::json parsed = nlohmann::json::parse(line);  // one valid JSON object, whatever the strings
    EXPECT_EQ(parsed["event"], "say \"hi\"");
    EXPECT_EQ(parsed["params"][0][1], tricky);
    EXPECT_EQ(parsed["params"][1][1].get<std::int64_t>(), INT64_MIN);
    EXPECT_EQ(parsed["params"][2][1].get<std::int64_t>(), INT64_MAX);
    EXPECT_EQ(parsed["params"][3][1], "\xEF\xBF\xBD\xEF\xBF\xBD");  // not UTF-8: replaced, not a broken line
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST_F(AnalyticsTest, DependencyCheckAnswersByWhetherTheStoreCanBeWritten) {
    struct Case {
        const char* name;
        bool enabled;
        int folder;  // 0: a fresh folder, 1: none configured, 2: the folder's place is taken by a file
        DependencyStatus expected;
    };
    const Case cases[] = {
        {"writable", true, 0, DependencyStatus::Available},
        {"disabled", false, 0, DependencyStatus::UnavailableDisabled},
        {"no data folder", true, 1, DependencyStatus::UnavailableInvalid},
        {"folder is a file", true, 2, DependencyStatus::UnavailableOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsClient::Reset();
        fs::remove_all(m_dataFolder);
        if (c.folder == 2) std::ofstream(m_dataFolder) << "not a folder";
        AnalyticsClient::Configure({c.folder == 1 ? fs::path() : m_dataFolder, c.enabled});
        EXPECT_EQ(Check(), c.expected);
        EXPECT_EQ(AnalyticsClient::DefaultInstance() != nullptr, c.expected == DependencyStatus::Available);
    }
}

TEST_F(AnalyticsTest, TheAnswerArrivesAtTheFirstStepSixHoweverFastTheWorkerIs) {
    // The same tick every run, so a replay sends the same events: one drain of the main
    // thread's queue, right after asking, already has the answer.
    for (int run = 0; run < 20; ++run) {
        engine::Task<DependencyStatus> check = AnalyticsClient::CheckAndFixDependenciesAsync();
        EXPECT_FALSE(check.IsCompleted());
        engine::MainThread::RunPending();
        ASSERT_TRUE(check.IsCompleted()) << run;
        EXPECT_EQ(check.Result(), DependencyStatus::Available);
    }
}

TEST_F(AnalyticsTest, EventsAreDroppedUntilACheckSucceedsAndAppendedAfterEarlierRuns) {
    AnalyticsClient::LogEvent("level_start", {{"highscore", 1}});
    EXPECT_FALSE(fs::exists(EventStore::PathIn(m_dataFolder)));

    fs::create_directories(EventStore::PathIn(m_dataFolder).parent_path());
    std::ofstream(EventStore::PathIn(m_dataFolder)) << "{\"earlier\": 1}\n";
    ASSERT_EQ(Check(), DependencyStatus::Available);
    AnalyticsClient::LogEvent("post_score", {{"score", 2}});
    const auto lines = Lines(ReadFile(EventStore::PathIn(m_dataFolder)));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "{\"earlier\": 1}");
    EXPECT_THAT(lines[1], HasSubstr(R"("event": "post_score", "params": [["score", 2]]})"));
}

TEST_F(AnalyticsTest, SetupInstallsTheSendingSinkAtOnceAndItSendsEachMomentInOrder) {
    bool continuedOnMainThread = false;
    // The flag goes in as a parameter: a coroutine's frame keeps its parameters, not the
    // captures of a lambda that is gone once the call returns.
    auto setup = [](bool* continued) -> engine::Task<> {
        co_await murk::AnalyticsBootstrap::SetupAnalyticsAsync();
        *continued = engine::MainThread::IsMainThread();
    }(&continuedOnMainThread);

    // The worker has finished its check, but its answer waits for step 6; the sending sink is
    // already in the slot, and what it is sent now waits for the answer.
    ASSERT_TRUE(WaitUntil([] { return AnalyticsClient::DefaultInstance() != nullptr; }, false));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(setup.IsCompleted());
    murk::IAnalyticEvents* sink = murk::ServiceLocator<murk::IAnalyticEvents>::Service;
    ASSERT_NE(dynamic_cast<murk::RemoteAnalyticEvents*>(sink), nullptr);
    sink->CharacterHit(1, 1, 1, "Early");
    EXPECT_TRUE(EventsWithoutTime().empty());
    ASSERT_TRUE(WaitUntil([&] { return setup.IsCompleted(); }));
    EXPECT_TRUE(continuedOnMainThread);
    EXPECT_TRUE(log.Errors().empty());

    EXPECT_EQ(murk::ServiceLocator<murk::IAnalyticEvents>::Service, sink);
    sink->MatchStarted(15, 7, true);
    sink->MatchStarted(15, 7, false);
    sink->CharacterHit(12, 3, 5, "Ghost");
    sink->PaidToContinue(12, 15, 3, 4, 5, 1);
    sink->DidntContinueWhenCoinsAreEnough(12, 15, 9, 4, 5, 1);
    sink->ScoreSubmitted(12, 15, 9, 2, 5, 2);
    sink->LeaderboardOpened(15, -1);
    EXPECT_THAT(EventsWithoutTime(),
                ElementsAre(
                    R"("event": "character_hit", "params": [["score", 1], ["coins", 1], ["wave_num", 1], ["obstacle", "Early"]]})",
                    R"("event": "level_start", "params": [["highscore", 15], ["coins", 7], ["controls_hidden", 1]]})",
                    R"("event": "level_start", "params": [["highscore", 15], ["coins", 7], ["controls_hidden", 0]]})",
                    R"("event": "character_hit", "params": [["score", 12], ["coins", 3], ["wave_num", 5], ["obstacle", "Ghost"]]})",
                    R"("event": "spent_coins", "params": [["score", 12], ["highscore", 15], ["coins", 3], ["paid_coins", 4], ["wave_num", 5], ["death_count", 1]]})",
                    R"("event": "not_spent_coins", "params": [["score", 12], ["highscore", 15], ["coins", 9], ["paid_coins", 4], ["wave_num", 5], ["death_count", 1]]})",
                    R"("event": "post_score", "params": [["score", 12], ["highscore", 15], ["coins", 9], ["collected_coins", 2], ["wave_num", 5], ["death_count", 2]]})",
                    R"("event": "leaderboard_opened", "params": [["highscore", 15], ["coins", -1]]})"));
}

TEST_F(AnalyticsTest, AFailedSetupSendsNothingBeforeOrAfterAndNamesTheStatus) {
    AnalyticsClient::Configure({m_dataFolder, false});
    engine::Task<> setup = murk::AnalyticsBootstrap::SetupAnalyticsAsync();
    murk::ServiceLocator<murk::IAnalyticEvents>::Service->MatchStarted(1, 2, false);
    ASSERT_TRUE(WaitUntil([&] { return setup.IsCompleted(); }));
    murk::ServiceLocator<murk::IAnalyticEvents>::Service->MatchStarted(3, 4, false);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0],
                HasSubstr("error: Could not resolve all dependencies of the analytics client: UnavailableDisabled"));
    EXPECT_FALSE(fs::exists(m_dataFolder / "analytics"));
}

// A disk slower than the first answer's wait: the answer comes ticks later, and everything sent
// meanwhile, the run's first level_start among it, is written once the store is ready, in the
// order sent and with the times it was sent at.
TEST_F(AnalyticsTest, EventsSentBeforeASlowStoreIsReadyAreWrittenOnceItIsInOrder) {
    AnalyticsClient::Configure({m_dataFolder, true, std::chrono::milliseconds(1500)});
    engine::Task<> setup = murk::AnalyticsBootstrap::SetupAnalyticsAsync();
    murk::IAnalyticEvents& sink = *murk::ServiceLocator<murk::IAnalyticEvents>::Service;
    sink.MatchStarted(4, 2, false);
    const std::string sentBy = murk::services::UtcTimestampNow();
    engine::MainThread::RunPending();  // the first step 6 gives up waiting after a second
    EXPECT_FALSE(setup.IsCompleted()) << "the slow open was not slow";
    sink.CharacterHit(3, 2, 1, "Ghost");
    AnalyticsClient::LogEvent("post_score", {{"score", 3}});
    // Ticks go on meanwhile; the answer is looked for at each.
    for (int tick = 0; tick < 5000 && !setup.IsCompleted(); ++tick) {
        engine::Time::Advance();
        engine::MainThread::RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(setup.IsCompleted());
    sink.LeaderboardOpened(4, 2);
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_THAT(EventsWithoutTime(),
                ElementsAre(HasSubstr(R"("event": "level_start")"), HasSubstr(R"("event": "character_hit")"),
                            HasSubstr(R"("event": "post_score")"), HasSubstr(R"("event": "leaderboard_opened")")));
    // Stamped when sent, not when written: the open took 1.5 s, so the second differs.
    const auto lines = Lines(ReadFile(EventStore::PathIn(m_dataFolder)));
    const auto stampOf = [](const std::string& line) { return line.substr(10, 20); };
    EXPECT_LE(stampOf(lines.at(0)), sentBy);
    EXPECT_LT(stampOf(lines.at(0)), stampOf(lines.at(3)));
}

TEST_F(AnalyticsTest, EventsWaitingForAFailedCheckAreDroppedAndAFullQueueSaysHowManyItLost) {
    AnalyticsClient::Configure({m_dataFolder, false});
    engine::Task<DependencyStatus> check = AnalyticsClient::CheckAndFixDependenciesAsync();
    AnalyticsClient::LogEvent("level_start", {{"highscore", 1}});
    ASSERT_TRUE(WaitUntil([&] { return check.IsCompleted(); }));
    EXPECT_FALSE(fs::exists(EventStore::PathIn(m_dataFolder)));
    EXPECT_TRUE(log.Errors().empty());

    AnalyticsClient::Configure({m_dataFolder, true});
    check = AnalyticsClient::CheckAndFixDependenciesAsync();
    for (std::size_t i = 0; i < AnalyticsClient::MaxWaitingEvents + 5; ++i)
        AnalyticsClient::LogEvent("character_hit", {{"n", static_cast<std::int64_t>(i)}});
    ASSERT_TRUE(WaitUntil([&] { return check.IsCompleted(); }));
    const auto lines = Lines(ReadFile(EventStore::PathIn(m_dataFolder)));
    ASSERT_EQ(lines.size(), AnalyticsClient::MaxWaitingEvents);
    EXPECT_THAT(lines.back(), HasSubstr(R"([["n", 999]])"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], HasSubstr("5 events sent before the client was ready were dropped"));
}

}  // namespace
