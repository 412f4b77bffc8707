// The preferences store on disk: what it writes reads back; a missing file is a first run; a file
// it cannot understand reads as defaults with one error line and is kept aside, never written
// over; and a save killed at any moment leaves the old file or the new one, whole.
#include "support/CoreTest.h"
#include "support/Files.h"
#include "support/TempFolder.h"

#include "engine/platform/Preferences.h"

#include <gmock/gmock.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using murk::testing::ReadFile;
using murk::testing::WriteFile;

class PreferencesTest : public testing::CoreTest {
protected:
    // The store is closed before its folder goes.
    ~PreferencesTest() override { Preferences::Close(); }

    fs::path Aside(int n) const {
        fs::path path = file;
        path += ".corrupt-" + std::to_string(n);
        return path;
    }

    murk::testing::TempFolder folder{"murk-preferences"};
    fs::path file = folder / "preferences.json";
};

TEST_F(PreferencesTest, WhatIsSavedReadsBackAsOneJsonObjectOfIntegers) {
    Preferences::Open(folder);
    EXPECT_EQ(Preferences::GetInt("Coins", 5), 5) << "a first run reads defaults";
    EXPECT_FALSE(fs::exists(file)) << "opening creates nothing";
    Preferences::SetInt("Coins", 10);
    Preferences::SetInt("HighScore", -12);
    Preferences::SetInt("IsAudioMuted", 0);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Close();

    EXPECT_EQ(nlohmann::json::parse(ReadFile(file)), nlohmann::json::parse(R"({"Coins": 10, "HighScore": -12, "IsAudioMuted": 0})"));
    Preferences::Open(folder);
    EXPECT_EQ(Preferences::GetInt("Coins"), 10);
    EXPECT_EQ(Preferences::GetInt("HighScore"), -12);
    EXPECT_TRUE(Preferences::HasKey("IsAudioMuted"));
    EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(PreferencesTest, AFileSeededByHandIsReadAndATemporaryFileLeftByACutSaveIsIgnored) {
    WriteFile(file, R"({"Coins": 3, "HighScore": 40})");
    fs::path temporary = file;
    temporary += ".tmp";
    WriteFile(temporary, R"({"Coins": 99, "Hig)");
    Preferences::Open(folder);
    EXPECT_EQ(Preferences::GetInt("Coins"), 3);
    EXPECT_EQ(Preferences::GetInt("HighScore"), 40);
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_THAT(log.Errors(), IsEmpty());
}

// A file in a form the store does not understand, and the reason its error line must give.
struct CorruptCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
    const char* reason;
    bool keepsBytes = true;  // the file moved aside holds exactly what was there
};

void PrintTo(const CorruptCase& c, std::ostream* out) { *out << c.name; }

const CorruptCase kCorruptCases[] = {
    {"Truncated", [](const fs::path& f) { WriteFile(f, R"({"Coins": 10, "HighSc)"); }, "it is not valid JSON"},
    {"Garbled", [](const fs::path& f) { WriteFile(f, std::string("\x7f" "ELF\0\x01\xff{{", 9)); }, "it is not valid JSON"},
    {"Empty", [](const fs::path& f) { WriteFile(f, ""); }, "it is empty"},
    {"NotAnObject", [](const fs::path& f) { WriteFile(f, "[10, 12]"); }, "it holds a JSON array instead of an object"},
    {"StringValue", [](const fs::path& f) { WriteFile(f, R"({"Coins": "ten"})"); },
     "the value of \"Coins\" is \"ten\", not an integer"},
    {"FractionValue", [](const fs::path& f) { WriteFile(f, R"({"HighScore": 12, "Coins": 1.5})"); },
     "the value of \"Coins\" is 1.5, not an integer"},
    {"ValueBeyondAnInt", [](const fs::path& f) { WriteFile(f, R"({"Coins": 4294967296})"); },
     "the value of \"Coins\" is 4294967296, not an integer"},
    // The parser itself refuses these, each in its own way; none may end the start.
    {"NumberBeyondADouble", [](const fs::path& f) { WriteFile(f, R"({"HighScore": 12, "Coins": 1e400})"); },
     "it is not valid JSON (number overflow parsing '1e400')"},
    {"NegativeNumberBeyondADouble", [](const fs::path& f) { WriteFile(f, R"({"Coins": -1e400})"); },
     "it is not valid JSON (number overflow parsing '-1e400')"},
    {"BrokenTextInAKey", [](const fs::path& f) { WriteFile(f, "{\"Co\xc3\x28ins\": 1}"); }, "it is not valid JSON (parse error"},
    {"HalfOfASurrogatePair", [](const fs::path& f) { WriteFile(f, R"({"\ud800": 1})"); }, "it is not valid JSON (parse error"},
    {"DeepNesting", [](const fs::path& f) { WriteFile(f, std::string(100000, '[') + std::string(100000, ']')); },
     "it holds a JSON array instead of an object"},
    {"NestedValue", [](const fs::path& f) { WriteFile(f, R"({"Coins": {"value": 1}})"); }, "the value of \"Coins\" is {\"value\":1}, not an integer"},
    {"AFolder", [](const fs::path& f) { fs::create_directory(f); WriteFile(f / "inside", "kept"); },
     "it is a folder, not a file", false},
    {"APipe", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, "it is not a regular file", false},
    {"NoPermission",
     [](const fs::path& f) {
         WriteFile(f, R"({"Coins": 10})");
         fs::permissions(f, fs::perms::none);
     },
     "it cannot be opened (Permission denied)"},
};

class PreferencesCorrupt : public PreferencesTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(PreferencesCorrupt, ReadsAsDefaultsWithOneErrorLineAndIsKeptAside) {
    const CorruptCase& c = GetParam();
    if (std::string(c.name) == "NoPermission" && geteuid() == 0) GTEST_SKIP() << "root reads every file";
    c.make(file);
    std::string before;
    if (c.keepsBytes) {
        fs::permissions(file, fs::perms::owner_read, fs::perm_options::add);
        before = ReadFile(file);
        fs::permissions(file, fs::perms::owner_read, fs::perm_options::remove);
    }

    Preferences::Open(folder);
    EXPECT_EQ(Preferences::GetInt("Coins", 7), 7);
    EXPECT_FALSE(Preferences::HasKey("HighScore")) << "nothing of a corrupt file is half-read";
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], AllOf(HasSubstr(file.string() + " is unreadable: " + c.reason), HasSubstr("defaults"),
                                       HasSubstr("kept as " + Aside(1).string())));
    ASSERT_TRUE(fs::exists(fs::symlink_status(Aside(1)))) << "kept for the player to recover";
    EXPECT_FALSE(fs::exists(fs::symlink_status(file)));

    // The next save starts a new file beside the kept one and leaves the kept one alone.
    Preferences::SetInt("Coins", 1);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(nlohmann::json::parse(ReadFile(file)), nlohmann::json::parse(R"({"Coins": 1})"));
    if (c.keepsBytes) {
        fs::permissions(Aside(1), fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(ReadFile(Aside(1)), before);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PreferencesCorrupt, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, ASecondCorruptFileIsKeptBesideTheFirst) {
    WriteFile(file, "first}");
    Preferences::Open(folder);
    WriteFile(file, "second}");
    Preferences::Open(folder);
    EXPECT_EQ(ReadFile(Aside(1)), "first}");
    EXPECT_EQ(ReadFile(Aside(2)), "second}");
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(PreferencesTest, AFailedSaveSaysSoAndReportsFailure) {
    WriteFile(folder / "blocker", "a file where the folder should be");
    Preferences::Open(folder / "blocker" / "data");
    Preferences::SetInt("Coins", 1);
    EXPECT_FALSE(Preferences::Save());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], HasSubstr("could not save"));
    EXPECT_EQ(ReadFile(folder / "blocker"), "a file where the folder should be");
}

// A child process saves new versions as fast as it can and is killed at a random moment, many
// times over. Every version sets all its keys to its own number, so a file that mixed two
// versions or lost its end would show it. The moments come from a fixed seed; whatever moment
// the kill lands on, the file must be one whole version, never older than the last one seen.
TEST_F(PreferencesTest, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheNewOneWhole) {
    constexpr int Keys = 40;
    const auto key = [](int k) { return "Key" + std::to_string(k); };
    Preferences::Open(folder);
    for (int k = 0; k < Keys; ++k) Preferences::SetInt(key(k), 0);
    Preferences::SetInt("Version", 0);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Close();

    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> microseconds(0, 4000);
    int lastVersion = 0;
    for (int round = 0; round < 30; ++round) {
        // The child says when its first save is done, so the kill lands among saves however slow
        // the machine (a sanitizer build on a busy one takes longer than the moments drawn here).
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(saved[0]);
            Preferences::Open(folder);
            for (int version = Preferences::GetInt("Version") + 1;; ++version) {
                for (int k = 0; k < Keys; ++k) Preferences::SetInt(key(k), version);
                Preferences::SetInt("Version", version);
                if (!Preferences::Save()) _exit(3);
                if (saved[1] >= 0) {
                    const char done = 1;
                    if (::write(saved[1], &done, 1) != 1) _exit(4);
                    ::close(saved[1]);
                    saved[1] = -1;
                }
            }
        }
        ::close(saved[1]);
        char done = 0;
        const ssize_t heard = ::read(saved[0], &done, 1);
        ::close(saved[0]);
        ASSERT_EQ(heard, 1) << "the saving child ended before its first save";
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;

        const std::string text = ReadFile(file);
        nlohmann::json document;
        ASSERT_NO_THROW(document = nlohmann::json::parse(text)) << "round " << round << ": " << text;
        ASSERT_TRUE(document.is_object());
        ASSERT_EQ(document.size(), static_cast<std::size_t>(Keys + 1)) << text;
        const int version = document.at("Version").get<int>();
        for (int k = 0; k < Keys; ++k) ASSERT_EQ(document.at(key(k)).get<int>(), version) << text;
        EXPECT_GE(version, lastVersion);
        lastVersion = version;
    }
    // The store reads what the last kill left, with no complaint.
    Preferences::Open(folder);
    EXPECT_EQ(Preferences::GetInt("Version", -1), lastVersion);
    EXPECT_THAT(log.Errors(), IsEmpty());
    EXPECT_GT(lastVersion, 0) << "no save ever finished: the test proved nothing";
}

}  // namespace
}  // namespace engine
