// The three stores of the data folder when the disk stops taking data: the preferences, the
// analytics events and the leaderboard each say once what they could not save, keep what was
// saved before whole, and save again once there is room. The disk fills up here by a file-size
// limit on the test process (RLIMIT_FSIZE): a write is cut at a chosen byte, as on a full disk,
// without needing a small file system. A line of events cut short by a stop in the middle of its
// write is dropped, with a note, when the store opens next.
#include "support/CoreTest.h"
#include "support/Files.h"
#include "support/TempFolder.h"

#include "engine/platform/Preferences.h"
#include "services/analytics/EventStore.h"
#include "services/gameservices/GameServicesClient.h"
#include "services/gameservices/LeaderboardStore.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using murk::services::EventStore;
using murk::services::GameServicesClient;
using murk::services::LeaderboardStore;
using murk::testing::ReadFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// No file of the process may grow past `bytes` while it lives: writes beyond are cut there and
// then fail, as on a full disk. The signal such a write raises is ignored for as long.
class DiskFullAt {
public:
    explicit DiskFullAt(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskFullAt() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        signal(SIGXFSZ, m_previousHandler);
    }
    DiskFullAt(const DiskFullAt&) = delete;
    DiskFullAt& operator=(const DiskFullAt&) = delete;

private:
    rlimit m_previous{};
    sighandler_t m_previousHandler;
};

class SaveFaultTest : public engine::testing::CoreTest {
protected:
    ~SaveFaultTest() override {
        engine::Preferences::Close();
        GameServicesClient::Configure({});
    }
    murk::testing::TempFolder folder;
};

TEST_F(SaveFaultTest, EventsOnAFullDiskLeaveOnlyWholeLinesAndAreReportedOnce) {
    std::error_code error;
    auto store = EventStore::Open(folder.Path(), error);
    ASSERT_TRUE(store) << error.message();
    store->Append("level_start", {{"wave_num", 1}});
    const std::string saved = ReadFile(store->Path());
    {
        // Room for half a line more.
        DiskFullAt full(saved.size() + saved.size() / 2);
        for (int i = 0; i < 5; ++i) store->Append("character_hit", {{"score", i}});
    }
    EXPECT_EQ(ReadFile(store->Path()), saved) << "the cut line is taken back; nothing before it changes";
    ASSERT_EQ(log.Errors().size(), 1u) << "said once for five events";
    EXPECT_THAT(log.Errors()[0], HasSubstr("could not write an event to " + store->Path().string()));

    store->Append("post_score", {{"score", 7}});
    const std::string after = ReadFile(store->Path());
    ASSERT_EQ(after.rfind(saved, 0), 0u);
    EXPECT_EQ(nlohmann::json::parse(after.substr(saved.size())).at("event"), "post_score");
    EXPECT_THAT(log.Infos(), ElementsAre(HasSubstr("events are written to " + store->Path().string() + " again")));
}

// What a stop in the middle of a write can leave, and what the next start keeps of it.
struct TornCase {
    const char* name;
    std::string before;
    std::string after;
    bool noted;
};

void PrintTo(const TornCase& c, std::ostream* os) { *os << c.name; }

const std::string kLine = R"({"time": "2026-12-22T20:33:55Z", "event": "level_start", "params": [["wave_num", 1]]})"
                          "\n";

class TornEvents : public SaveFaultTest, public ::testing::WithParamInterface<TornCase> {};

TEST_P(TornEvents, ALastLineCutShortIsDroppedWithANoteAndTheWholeLinesStay) {
    const TornCase& c = GetParam();
    const fs::path file = EventStore::PathIn(folder.Path());
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << c.before;

    std::error_code error;
    auto store = EventStore::Open(folder.Path(), error);
    ASSERT_TRUE(store) << error.message();
    EXPECT_EQ(ReadFile(file), c.after);
    EXPECT_THAT(log.Errors(), IsEmpty());
    if (c.noted)
        EXPECT_THAT(log.Infos(), ElementsAre(HasSubstr(file.string() + " ended in a line cut short (" +
                                                       std::to_string(c.before.size() - c.after.size()) + " bytes")));
    else
        EXPECT_THAT(log.Infos(), IsEmpty());

    store->Append("post_score", {{"score", 3}});
    const std::string text = ReadFile(file);
    EXPECT_EQ(nlohmann::json::parse(text.substr(c.after.size())).at("event"), "post_score")
        << "the next event starts a line of its own";
}

INSTANTIATE_TEST_SUITE_P(
    Files, TornEvents,
    ::testing::Values(TornCase{"Whole", kLine + kLine, kLine + kLine, false}, TornCase{"Empty", "", "", false},
                      TornCase{"CutInTheSecondLine", kLine + kLine.substr(0, 30), kLine, true},
                      TornCase{"CutInTheOnlyLine", kLine.substr(0, 12), "", true},
                      TornCase{"CutAfterALongLine", std::string(9000, 'x') + "\n" + "{\"ti", std::string(9000, 'x') + "\n",
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFaultTest, PreferencesOnAFullDiskKeepTheSavedFileAndSayItOnce) {
    engine::Preferences::Open(folder.Path());
    engine::Preferences::SetInt("Coins", 12);
    ASSERT_TRUE(engine::Preferences::Save());
    const fs::path file = folder.Path() / "preferences.json";
    const std::string saved = ReadFile(file);
    {
        DiskFullAt full(8);
        for (int coins = 13; coins < 16; ++coins) {
            engine::Preferences::SetInt("Coins", coins);
            EXPECT_FALSE(engine::Preferences::Save());
        }
    }
    EXPECT_EQ(ReadFile(file), saved);
    EXPECT_FALSE(fs::exists(folder.Path() / "preferences.json.tmp")) << "no part-written file takes the room";
    ASSERT_EQ(log.Errors().size(), 1u) << "three failed saves, one line";
    EXPECT_THAT(log.Errors()[0], HasSubstr("could not save " + file.string()));

    EXPECT_TRUE(engine::Preferences::Save());
    EXPECT_EQ(nlohmann::json::parse(ReadFile(file)).at("Coins"), 15);
    EXPECT_THAT(log.Infos(), ElementsAre(HasSubstr("saved " + file.string() + " again")));
}

TEST_F(SaveFaultTest, ScoresOnAFullDiskKeepTheStoredRowsAndAreReportedOnce) {
    murk::services::GameServicesSettings settings;
    settings.dataFolder = folder.Path();
    settings.playerName = "Wren";
    GameServicesClient::Configure(settings);
    GameServicesClient::Instance().Authenticate({});
    engine::MainThread::RunPending();
    ASSERT_TRUE(GameServicesClient::Instance().IsAuthenticated());
    auto& leaderboard = GameServicesClient::Instance().Leaderboard();
    leaderboard.ReportScore("board", 5, {});
    const LeaderboardStore store(LeaderboardStore::PathIn(folder.Path()));
    const auto size = fs::file_size(store.File());
    {
        DiskFullAt full(size);  // no room for a journal, nor for another page
        for (int score = 6; score < 9; ++score) {
            std::optional<bool> stored;
            leaderboard.ReportScore("board", score * 100, [&](bool ok) { stored = ok; });
            engine::MainThread::RunPending();
            EXPECT_EQ(stored, false);
        }
    }
    ASSERT_EQ(log.Errors().size(), 1u) << "three failed scores, one line";
    EXPECT_THAT(log.Errors()[0], HasSubstr("the score could not be stored"));
    ASSERT_EQ(store.Top("board", 10).size(), 1u);
    EXPECT_EQ(store.Top("board", 10)[0].score, 5);

    leaderboard.ReportScore("board", 9, {});
    EXPECT_EQ(store.Top("board", 10).size(), 2u);
    EXPECT_THAT(log.Infos(), ::testing::Contains(HasSubstr("scores are stored again")));
}

}  // namespace
