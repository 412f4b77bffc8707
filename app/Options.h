// The command line of murkhollow: what each option means and how a bad one is reported.
#pragma once

#include "services/gameservices/SignInOutcome.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace murk {

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> seed;  // none: a fresh one, written to the report
    std::string dataDir;                // empty: $XDG_DATA_HOME/murkhollow or ~/.local/share/murkhollow
    std::string assetsDir;              // empty: the installed assets, or the source tree's
    std::string scene;                  // under the assets folder; empty: scenes/main.json
    std::string inputFile;
    bool replay = false;  // --replay: inputFile must be a whole recording, which steers the run
    std::string recordFile;
    bool autoplay = false;
    double quitAfterSeconds = -1.0;  // game time; negative: until closed
    std::string screenshotFile;
    std::string reportFile;  // "-": standard output
    int windowWidth = 0;     // 0: the backend's default size
    int windowHeight = 0;
    // The online services. --no-analytics makes the analytics client's dependency check fail,
    // so the game keeps its no-op sink; --player names the local profile (empty: the login
    // name); --sign-in picks what the automatic sign-in answers.
    bool analytics = true;
    std::string playerName;
    services::SignInOutcome signIn = services::SignInOutcome::Ok;
    // --leaderboard-server URL: every finished game also goes to that server with its replay.
    std::string leaderboardServer;
};

enum class OptionsAction { Run, Help, Version, Usage };

struct ParsedOptions {
    OptionsAction action = OptionsAction::Run;
    Options options;
    std::string error;  // for OptionsAction::Usage: what was wrong
};

// args without the program name.
ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::string Usage();
// Two lines; the last is the game version string alone (app/GameVersion.h), for scripts.
std::string VersionText(const std::string& gameVersion);

}  // namespace murk
