// The installed game: `cmake --install` into a fresh prefix lays out the binary, its assets,
// the desktop entry and the icons, and the installed binary, started from elsewhere, plays
// from the prefix's assets and not from the source tree it was built in.
#include "app/AssetsFolder.h"
#include "tests/smoke/SmokeSupport.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sstream>

namespace smoke {
namespace {

// Installs the build once per suite into a temporary prefix, then judges the result by the files
// laid out and by the exit status, JSON report and log of the installed binary. The suite's set-up
// keeps the folder and the install's outcome in static fields, and SetUp stops a test unless that
// outcome is exit status 0. One test deletes scenes from the shared prefix after its first run, so
// tests added to the suite cannot count on finding them. The choice of assets folder is also
// tested directly, on bare directory trees with no process started.
std::map<std::string, std::string> DesktopEntry(const fs::path& file) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadFile(file));
    std::string line, group;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[') {
            group = line;
            continue;
        }
        const auto equals = line.find('=');
        // Keys before the first header or under another group are dropped, so they cannot
        // overwrite the main entry's. The split is at the first '=', so a value may hold more of
        // them, and nothing is trimmed: "Name=Murkhollow" gives "Name" and "Murkhollow", while a
        // repeated key keeps its last value.
        if (group == "[Desktop Entry]" && equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = std::make_unique<TempFolder>("install");
        // The folder that holds the built binary is taken as the CMake build tree, so the binary
        // must sit at its top level.
        const fs::path build = fs::path(MURK_BINARY).parent_path();
        Process install({"cmake", "--install", build.string(), "--prefix", Prefix().string()}, EnvironmentWith({}),
                        s_folder->Path() / "install.log");
        // The outcome is only stored here; SetUp asserts on it, so a failed install shows in each
        // test with its message or log.
        s_installError = install.Pid() < 0 ? install.Error() : "";
        s_installStatus = install.Wait(std::chrono::seconds(120));
    }
    static void TearDownTestSuite() { s_folder.reset(); }
    void SetUp() override {
        ASSERT_TRUE(s_installError.empty()) << s_installError;
        ASSERT_EQ(s_installStatus, std::optional<int>(0)) << ReadFile(s_folder->Path() / "install.log");
    }

    static fs::path Prefix() { return s_folder->Path() / "prefix"; }
    static fs::path Folder() { return s_folder->Path(); }

    // Runs the installed binary headless from a folder that is neither the prefix nor the
    // source tree.
    static std::optional<int> RunInstalled(const std::string& name) {
        const fs::path elsewhere = Folder() / "elsewhere";
        fs::create_directories(elsewhere);
        // Each output is named after the run: "installed" gives installed-data, installed.json and
        // installed.log, so a second run leaves the first one's evidence alone.
        Process game({(Prefix() / "bin/murkhollow").string(), "--headless", "--seed", "3", "--quit-after", "1",
                      "--data-dir", (Folder() / (name + "-data")).string(), "--report",
                      (Folder() / (name + ".json")).string()},
                     EnvironmentWith({"SDL_AUDIODRIVER=dummy"}), Folder() / (name + ".log"), elsewhere);
        // A game that never started gives an empty result, which callers must check before reading
        // a status.
        if (game.Pid() < 0) return std::nullopt;
        return game.Wait(std::chrono::seconds(60));
    }

    // Static because the suite's set-up has no fixture object, and each test gets a new one.
    static inline std::unique_ptr<TempFolder> s_folder;
    static inline std::string s_installError;
    static inline std::optional<int> s_installStatus;
};

TEST_F(InstallTest, LaysOutTheBinaryAssetsDesktopEntryAndIcons) {
    const fs::path bin = Prefix() / "bin/murkhollow";
    ASSERT_TRUE(fs::is_regular_file(bin));
    EXPECT_NE(fs::status(bin).permissions() & fs::perms::owner_exec, fs::perms::none);

    const fs::path assets = Prefix() / "share/murkhollow/assets";
    EXPECT_TRUE(fs::is_regular_file(assets / "icons/murkhollow-256.png")) << "the window's icon";
    EXPECT_TRUE(fs::is_directory(assets / "sprites"));
    EXPECT_TRUE(fs::is_directory(assets / "music"));
    EXPECT_FALSE(fs::exists(assets / "art")) << "the vector sources stay in the source tree";

    const auto entry = DesktopEntry(Prefix() / "share/applications/murkhollow.desktop");
    // A missing key reads as an empty string and fails the comparison, where at() alone would
    // throw and end the test.
    EXPECT_EQ(entry.count("Type") ? entry.at("Type") : "", "Application");
    EXPECT_EQ(entry.count("Name") ? entry.at("Name") : "", "Murkhollow");
    EXPECT_EQ(entry.count("Exec") ? entry.at("Exec") : "", "murkhollow");
    EXPECT_EQ(entry.count("Icon") ? entry.at("Icon") : "", "murkhollow");
    EXPECT_NE(entry.count("Categories") ? entry.at("Categories").find("Game;") : std::string::npos, std::string::npos);

    const Surface icon = LoadRgba(Prefix() / "share/icons/hicolor/256x256/apps/murkhollow.png");
    ASSERT_NE(icon, nullptr) << IMG_GetError();
    EXPECT_EQ(icon->w, 256);
    EXPECT_EQ(icon->h, 256);
    const std::string svg = ReadFile(Prefix() / "share/icons/hicolor/scalable/apps/murkhollow.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
}

TEST_F(InstallTest, TheInstalledBinaryPlaysFromThePrefixsAssets) {
    ASSERT_EQ(RunInstalled("installed"), std::optional<int>(0)) << ReadFile(Folder() / "installed.log");
    const nlohmann::json report = nlohmann::json::parse(ReadFile(Folder() / "installed.json"));
    // One second of game time, from --quit-after 1, is 60 ticks.
    EXPECT_EQ(report.at("ticks").get<int>(), 60);
    EXPECT_EQ(report.at("errors").get<int>(), 0) << ReadFile(Folder() / "installed.log");

    // With the prefix's scenes gone the installed game has nothing to play, although the
    // source tree still has them: it reads the prefix.
    const fs::path assets = Prefix() / "share/murkhollow/assets";
    // Removing a file that is not there is no error, so this works whichever of the two scenes was
    // installed.
    fs::remove(assets / "scenes/main.json");
    fs::remove(assets / "samples/sample.json");
    const std::optional<int> status = RunInstalled("no-scenes");
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 1);
    // Ties the exit status to the missing scene, since another failure could also end with 1.
    EXPECT_NE(ReadFile(Folder() / "no-scenes.log").find("missing scene file"), std::string::npos)
        << ReadFile(Folder() / "no-scenes.log");
}

TEST(AssetsFolderTest, ChoosesTheRequestedThenTheInstalledBesideTheBinaryThenTheSourceTree) {
    TempFolder folder("assets-folder");
    const fs::path installed = folder.Path() / "opt/game/share/murkhollow/assets";
    fs::create_directories(installed);
    // Only folders are made: the binary paths passed below name files that do not exist.
    fs::create_directories(folder.Path() / "opt/game/bin");
    fs::create_directories(folder.Path() / "build");

    // The request wins although an installed assets folder lies beside this binary.
    EXPECT_EQ(murk::AssetsFolder::ChooseFor("/my/assets", folder.Path() / "opt/game/bin/murkhollow"), "/my/assets");
    // Compared as paths, so a doubled separator in the returned string would not matter.
    EXPECT_EQ(fs::path(murk::AssetsFolder::ChooseFor("", folder.Path() / "opt/game/bin/murkhollow")), installed);
    EXPECT_EQ(murk::AssetsFolder::ChooseFor("", folder.Path() / "build/murkhollow"), MURK_SOURCE_ASSETS)
        << "a binary that was never installed plays from the source tree";
    EXPECT_EQ(murk::AssetsFolder::ChooseFor("", fs::path()), MURK_SOURCE_ASSETS);
}

}  // namespace
}  // namespace smoke
