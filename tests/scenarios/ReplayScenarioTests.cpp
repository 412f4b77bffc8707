// The real program replaying recordings as a leaderboard's worker would start it,
// `murkhollow --headless --replay FILE --report -`: the file alone plays the recorded game into a
// scratch data folder and leaves nothing behind, and every recording it cannot play exactly is
// refused with a line that says why and an exit status a worker can tell apart.
#include "support/Files.h"
#include "support/Process.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace murk::testing {
namespace {

namespace fs = std::filesystem;

struct Exit {
    int status = -1;
    std::string out;
    std::string err;
};

// murkhollow with `args`, without a shell, HOME and the temporary folder pointed into `home` so
// a test sees whatever the run leaves there.
Exit Murkhollow(const fs::path& home, std::vector<std::string> args) {
    args.insert(args.begin(), MURK_BINARY);
    const std::vector<std::string> env = {"HOME=" + home.string(), "TMPDIR=" + (home / "tmp").string(),
                                          "SDL_AUDIODRIVER=dummy"};
    fs::create_directories(home / "tmp");

    const fs::path out = home / "stdout.txt", err = home / "stderr.txt";
    Exit exit;
    Process game(args, env, out, {}, err);
    exit.status = ExitStatusWithin(game, std::chrono::minutes(10));
    exit.out = ReadFile(out);
    exit.err = ReadFile(err);
    fs::remove(out);
    fs::remove(err);
    return exit;
}

// One recorded game, shared by the cases: the bot at an upright screen, from stored values.
class ReplayScenario : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_data.Path() / "played");
        WriteFile(m_data.Path() / "played" / "preferences.json", R"({"Coins": 9, "HighScore": 14, "IsAudioMuted": 1})");
        const Exit recorded =
            Murkhollow(m_data.Path(), {"--headless", "--autoplay", "--seed", "31", "--window", "540x960", "--quit-after", "40",
                                       "--data-dir", (m_data.Path() / "played").string(), "--record", Recording().string(),
                                       "--report", "-"});
        ASSERT_EQ(recorded.status, 0) << recorded.err;
        m_report = recorded.out;
        m_text = ReadFile(Recording());
    }

    fs::path Recording() const { return m_data.Path() / "game.rec"; }
    fs::path Home() const { return m_data.Path() / "home"; }
    // The recording with one line changed (or dropped when `with` is empty).
    fs::path Edited(const std::string& from, const std::string& with) const {
        std::string text = m_text;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        const std::size_t end = text.find('\n', at);
        text.replace(at, end + 1 - at, with.empty() ? "" : with + "\n");
        const fs::path file = m_data.Path() / "edited.rec";
        WriteFile(file, text);
        return file;
    }

    TempFolder m_data;
    std::string m_report;
    std::string m_text;
};

TEST_F(ReplayScenario, TheFileAlonePlaysTheRecordedGameAndLeavesNothingBehind) {
    const Exit replayed = Murkhollow(Home(), {"--headless", "--replay", Recording().string(), "--report", "-"});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.out, m_report);
    const nlohmann::json report = nlohmann::json::parse(replayed.out);
    EXPECT_EQ(report.at("ticks"), 40 * 60);
    EXPECT_EQ(report.at("music").at("volume"), 0.0) << "the recorded mute switch was not the start";
    // The scratch folder is gone, and the player's own data folder was never made.
    EXPECT_TRUE(fs::is_empty(Home() / "tmp"));
    EXPECT_FALSE(fs::exists(Home() / ".local"));
    // The recording names the version --version prints last.
    const Exit version = Murkhollow(Home(), {"--version"});
    ASSERT_EQ(version.status, 0);
    const std::string last = version.out.substr(version.out.rfind('\n', version.out.size() - 2) + 1);
    EXPECT_NE(m_text.find("\nversion " + last), std::string::npos) << last;
}

TEST_F(ReplayScenario, AGivenDataFolderWithTheRecordedValuesTakesTheReplayAndOneWithOthersIsLeftAlone) {
    const fs::path same = m_data.Path() / "same", other = m_data.Path() / "other";
    fs::create_directories(same);
    fs::create_directories(other);
    WriteFile(same / "preferences.json", R"({"Coins": 9, "HighScore": 14, "IsAudioMuted": 1})");
    const std::string others = R"({"Coins": 500, "HighScore": 14})";
    WriteFile(other / "preferences.json", others);

    const Exit intoSame = Murkhollow(Home(), {"--headless", "--replay", Recording().string(), "--data-dir", same.string(), "--report", "-"});
    EXPECT_EQ(intoSame.status, 0) << intoSame.err;
    EXPECT_EQ(intoSame.out, m_report);

    const Exit intoOther = Murkhollow(Home(), {"--headless", "--replay", Recording().string(), "--data-dir", other.string()});
    EXPECT_EQ(intoOther.status, 1);
    EXPECT_NE(intoOther.err.find("holds Coins 500, the recording started from 9"), std::string::npos) << intoOther.err;
    EXPECT_EQ(ReadFile(other / "preferences.json"), others);
}

struct Refusal {
    const char* name;
    const char* from;  // the line to change, found by its start
    const char* with;  // empty: dropped
    std::vector<std::string> extra;  // more options
    int status;
    const char* says;
};

TEST_F(ReplayScenario, ARecordingThatCannotBePlayedExactlyIsRefusedWithWhy) {
    const Refusal refusals[] = {
        {"AnotherGameVersion", "version ", "version 0.0.9+data.0000000000000000", {}, 3,
         "recorded by game version 0.0.9+data.0000000000000000; this is 0.1.0+data."},
        {"NoEnd", "40.0000 end", "", {}, 3, "the recording has no end line: the run that wrote it did not finish"},
        {"NoHead", "murkhollow-recording", "# no head", {}, 3, "expected \"murkhollow-recording 1\" before the head"},
        {"ABrokenLine", "preference Coins", "preference Coins many", {}, 3, ":8: expected a whole number"},
        {"AnotherSeed", "seed ", "seed 31", {"--seed", "32"}, 2, "--seed 32 contradicts the recording"},
        {"AnotherScreen", "seed ", "seed 31", {"--window", "1080x1920"}, 2, "--window 1080x1920 contradicts the recording"},
        {"AnotherScene", "seed ", "seed 31", {"--scene", "samples/sample.json"}, 2, "--scene samples/sample.json contradicts"},
    };
    for (const Refusal& r : refusals) {
        std::vector<std::string> args = {"--headless", "--replay", Edited(r.from, r.with).string()};
        args.insert(args.end(), r.extra.begin(), r.extra.end());
        const Exit refused = Murkhollow(Home(), args);
        EXPECT_EQ(refused.status, r.status) << r.name << ": " << refused.err;
        EXPECT_NE(refused.err.find(r.says), std::string::npos) << r.name << ": " << refused.err;
    }
    // A plain input file is no recording for --replay, and still plays with --input.
    WriteFile(m_data.Path() / "plain.txt", "0.5 down left\n0.6 up left\n");
    EXPECT_EQ(Murkhollow(Home(), {"--headless", "--replay", (m_data.Path() / "plain.txt").string()}).status, 3);
    EXPECT_EQ(Murkhollow(Home(), {"--headless", "--no-analytics", "--data-dir", (m_data.Path() / "plain").string(), "--input",
                                  (m_data.Path() / "plain.txt").string(), "--quit-after", "1"})
                  .status,
              0);
    // So does a recording cut short, when told where to stop.
    EXPECT_EQ(Murkhollow(Home(), {"--headless", "--input", Edited("40.0000 end", "").string(), "--quit-after", "2"}).status, 0);
}

TEST_F(ReplayScenario, RetunedGameDataIsAnotherGameVersion) {
    const fs::path assets = m_data.Path() / "assets";
    fs::copy(MURK_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    const auto versionOf = [&](const fs::path& folder) {
        const Exit printed = Murkhollow(Home(), {"--assets", folder.string(), "--version"});
        EXPECT_EQ(printed.status, 0) << printed.err;
        return printed.out.substr(printed.out.find('\n') + 1);
    };
    const std::string before = versionOf(assets);
    EXPECT_EQ(before, versionOf(MURK_SOURCE_ASSETS));
    const fs::path waves = assets / "templates" / "waves.json";
    ASSERT_TRUE(fs::exists(waves));
    WriteFile(waves, ReadFile(waves) + " ");
    EXPECT_NE(versionOf(assets), before);
    // And the recording made with the shipped data is refused by the retuned one.
    const Exit refused = Murkhollow(Home(), {"--headless", "--assets", assets.string(), "--replay", Recording().string()});
    EXPECT_EQ(refused.status, 3) << refused.err;
}

}  // namespace
}  // namespace murk::testing
