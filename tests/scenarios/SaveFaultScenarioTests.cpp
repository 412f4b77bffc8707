// The real program, headless, on a data folder that stops taking data: a full disk (a small
// memory file system filled to the last byte) and a read-only one. The game plays on, says once
// per store what it could not save, and loses nothing saved before. Mounting needs root (as CI
// runs); elsewhere these tests are skipped.
#include "support/Files.h"
#include "support/Process.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using murk::testing::Lines;
using murk::testing::ReadFile;

int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

struct GameRun {
    int status = -1;
    std::string log;
    nlohmann::json report;
};

// What a player keeps in the data folder, read the way a next start reads it.
struct Kept {
    std::string preferences;
    std::vector<std::string> events;
    long long scores = -1;
    std::string integrity;
};

// The stores' own words for a save that did not happen.
const char* const kSaveFailures[] = {"preferences: could not save", "Analytics: could not write an event",
                                     "Leaderboard: the score could not be stored"};

class SaveFaultScenario : public ::testing::Test {
protected:
    SaveFaultScenario() {
        data = folder / "data";
        fs::create_directories(data);
    }
    ~SaveFaultScenario() override {
        // Before the folder goes with the fixture's members.
        if (mounted && ::umount(data.c_str()) != 0) ::umount2(data.c_str(), MNT_DETACH);
    }

    // A memory file system of `size` bytes as the data folder; false where mounting is not allowed.
    bool MountSmallDisk(const char* size) {
        const std::string options = std::string("size=") + size + ",mode=0755";
        mounted = ::mount("tmpfs", data.c_str(), "tmpfs", 0, options.c_str()) == 0;
        return mounted;
    }

    GameRun Play(int seed, const char* seconds, const std::string& name) {
        const fs::path log = folder / (name + ".log");
        const fs::path report = folder / (name + ".json");
        std::vector<std::string> args = {MURK_BINARY, "--headless", "--autoplay", "--seed", std::to_string(seed),
                                         "--quit-after", seconds, "--data-dir", data.string(), "--report",
                                         report.string()};
        // The random presser ends its games quickly: many saves in little game time.
        GameRun run;
        murk::testing::Process game(
            args, murk::testing::EnvironmentWith({"MURK_AUTOPLAY_KIND=random", "SDL_AUDIODRIVER=dummy"}), log);
        run.status = murk::testing::ExitStatusWithin(game, std::chrono::minutes(10));
        run.log = ReadFile(log);
        if (fs::exists(report)) run.report = nlohmann::json::parse(ReadFile(report));
        return run;
    }

    Kept Read() const {
        Kept kept;
        kept.preferences = ReadFile(data / "preferences.json");
        kept.events = Lines(ReadFile(data / "analytics" / "events.jsonl"));
        sqlite3* db = nullptr;
        const std::string file = (data / "leaderboard.sqlite").string();
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            for (const char* sql : {"PRAGMA integrity_check", "SELECT count(*) FROM scores"}) {
                sqlite3_stmt* statement = nullptr;
                if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
                    sqlite3_step(statement) == SQLITE_ROW) {
                    if (sql[0] == 'P') kept.integrity = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                    else kept.scores = sqlite3_column_int64(statement, 0);
                }
                sqlite3_finalize(statement);
            }
        }
        sqlite3_close(db);
        return kept;
    }

    // The game went on: it exited as normal, played games, and said each failure at most once.
    static void ExpectPlayedOnSayingEachFailureOnce(const GameRun& run, int& failuresSaid) {
        EXPECT_EQ(run.status, 0) << run.log;
        ASSERT_TRUE(run.report.is_object()) << run.log;
        EXPECT_GE(run.report.at("games").size(), 2u) << "the games go on";
        failuresSaid = 0;
        for (const char* failure : kSaveFailures) {
            EXPECT_LE(Count(run.log, failure), 1) << failure << " said more than once:\n" << run.log;
            failuresSaid += Count(run.log, failure);
        }
    }

    murk::testing::TempFolder folder{"murk-save-fault"};
    fs::path data;
    bool mounted = false;
};

TEST_F(SaveFaultScenario, OnAFullDiskTheGameGoesOnSaysOnceAndLosesNothingSaved) {
    if (!MountSmallDisk("64k")) GTEST_SKIP() << "cannot mount a small disk here: " << std::strerror(errno);
    const GameRun first = Play(5, "120", "first");
    ASSERT_EQ(first.status, 0) << first.log;
    const Kept before = Read();
    ASSERT_FALSE(before.preferences.empty());
    ASSERT_GT(before.scores, 0);

    {
        // Every byte left taken, down to the last page.
        std::ofstream filler(data / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    for (int i = 0; i < 64; ++i) std::ofstream(data / ("small-" + std::to_string(i))) << 'x';

    const GameRun full = Play(6, "300", "full");
    int failuresSaid = 0;
    ExpectPlayedOnSayingEachFailureOnce(full, failuresSaid);
    EXPECT_GE(failuresSaid, 1) << "the player is told what could not be saved:\n" << full.log;

    const Kept after = Read();
    EXPECT_TRUE(nlohmann::json::accept(after.preferences)) << after.preferences;
    EXPECT_EQ(after.integrity, "ok");
    EXPECT_GE(after.scores, before.scores);
    ASSERT_GE(after.events.size(), before.events.size());
    EXPECT_TRUE(std::equal(before.events.begin(), before.events.end(), after.events.begin()));
    for (const std::string& line : after.events) EXPECT_TRUE(nlohmann::json::accept(line)) << line;

    // With room again, the next game saves.
    fs::remove(data / "filler");
    const GameRun again = Play(7, "120", "again");
    EXPECT_EQ(again.status, 0) << again.log;
    for (const char* failure : kSaveFailures) EXPECT_EQ(Count(again.log, failure), 0) << again.log;
    EXPECT_GT(Read().scores, after.scores);
}

TEST_F(SaveFaultScenario, InAReadOnlyFolderTheGameGoesOnSaysOnceAndChangesNothing) {
    if (!MountSmallDisk("1m")) GTEST_SKIP() << "cannot mount a small disk here: " << std::strerror(errno);
    const GameRun first = Play(8, "120", "first");
    ASSERT_EQ(first.status, 0) << first.log;
    std::map<fs::path, std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file()) before[entry.path()] = ReadFile(entry.path());
    ASSERT_TRUE(before.count(data / "preferences.json"));
    ASSERT_EQ(::mount("tmpfs", data.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);

    const GameRun readOnly = Play(9, "300", "read-only");
    int failuresSaid = 0;
    ExpectPlayedOnSayingEachFailureOnce(readOnly, failuresSaid);
    EXPECT_EQ(Count(readOnly.log, "preferences: could not save"), 1) << readOnly.log;

    std::map<fs::path, std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file()) after[entry.path()] = ReadFile(entry.path());
    EXPECT_EQ(after, before) << "nothing in the folder changed";
}

}  // namespace
