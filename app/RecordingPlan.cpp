// A recording's head applied to its run.
#include "app/RecordingPlan.h"

#include "engine/platform/Preferences.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

namespace murk {

namespace {

// These names are both the keys in the preferences store and the words a mismatch message shows.
// Renaming one would make values already stored under the old key look absent.
constexpr const char* kHighScoreKey = "HighScore";
constexpr const char* kCoinsKey = "Coins";
constexpr const char* kAudioMutedKey = "IsAudioMuted";
constexpr double kEndSlack = 1e-4;  // the same slack the input player gives event times
// Stands in for an empty scene when scenes are compared, so it has to name the scene that loads by
// default.
constexpr const char* kDefaultScene = "scenes/main.json";

}  // namespace

// Checks everything before writing anything, so on a nonzero return options is unchanged and error
// says why. ExitRefused means the file cannot be played, ExitUsage that an option contradicts it.
// A plain input file returns 0 and steers nothing, unless --replay asked for a recording.
int RecordingPlan::Apply(const InputScript& script, const std::string& file, const std::string& gameVersion, Options& options,
                         std::string& error) {
    const auto& head = script.Header();
    if (!head) {
        if (!options.replay) return 0;
        error = fmt::format("{}: not a recording (it has no \"murkhollow-recording\" head); --input plays plain input files", file);
        return ExitRefused;
    }
    if (head->version != gameVersion) {
        error = fmt::format("{}: recorded by game version {}; this is {}, which may play another game", file, head->version,
                            gameVersion);
        return ExitRefused;
    }
    // Just --replay insists on the end line. A recording given through --input may lack it, and
    // then sets no quit time.
    if (options.replay && !script.EndTime()) {
        error = fmt::format("{}: the recording has no end line: the run that wrote it did not finish", file);
        return ExitRefused;
    }
    // Repeating the recorded value is allowed; a different one is an error rather than being
    // silently overridden.
    if (options.seed && *options.seed != head->seed) {
        error = fmt::format("--seed {} contradicts the recording {}, played with seed {}", *options.seed, file, head->seed);
        return ExitUsage;
    }
    // Width 0 means --window was not given. ParseWindow sets both sides together, so testing the
    // width is enough.
    if (options.windowWidth > 0 && (options.windowWidth != head->width || options.windowHeight != head->height)) {
        error = fmt::format("--window {}x{} contradicts the recording {}, which starts on a {}x{} screen", options.windowWidth,
                            options.windowHeight, file, head->width, head->height);
        return ExitUsage;
    }
    // Resolves the default first, so "--scene scenes/main.json" agrees with a recording that has
    // no scene line.
    const std::string recordedScene = head->scene.empty() ? kDefaultScene : head->scene;
    if (!options.scene.empty() && options.scene != recordedScene) {
        error = fmt::format("--scene {} contradicts the recording {}, played on {}", options.scene, file, recordedScene);
        return ExitUsage;
    }
    options.seed = head->seed;
    options.windowWidth = head->width;
    options.windowHeight = head->height;
    options.scene = head->scene;
    // --quit-after may still cut a replay short.
    if (options.quitAfterSeconds < 0 && script.EndTime()) options.quitAfterSeconds = QuitTimeFor(*script.EndTime());
    return 0;
}

// Ends slightly early, so that tick times whose sum falls a rounding error short still reach it:
// 12.5 becomes 12.4999. The result is kept at 0 or more, because a negative quit time means no
// limit.
double RecordingPlan::QuitTimeFor(double endTime) { return endTime > kEndSlack ? endTime - kEndSlack : 0.0; }

// Two passes: all three values are compared before the first is written, so a conflict leaves the
// player's store as it was.
bool RecordingPlan::StartFrom(const StartPreferences& start, std::string& error) {
    const std::pair<const char*, int> recorded[] = {
        {kHighScoreKey, start.highScore}, {kCoinsKey, start.coins}, {kAudioMutedKey, start.audioMuted}};
    for (const auto& [key, value] : recorded) {
        // An absent key is no conflict, whatever the recording holds, so an empty data folder
        // always passes and is filled below.
        if (!engine::Preferences::HasKey(key) || engine::Preferences::GetInt(key) == value) continue;
        error = fmt::format("{} holds {} {}, the recording started from {}: give a data folder without stored values, "
                            "or none for a scratch one",
                            engine::Preferences::FilePath().string(), key, engine::Preferences::GetInt(key), value);
        return false;
    }
    for (const auto& [key, value] : recorded) engine::Preferences::SetInt(key, value);
    return true;
}

// A missing value reads as 0, as in a fresh StartPreferences. The initialisers follow the struct's
// field order; swapping two ints would still compile. Call it before the run stores anything new.
StartPreferences RecordingPlan::CurrentPreferences() {
    return {engine::Preferences::GetInt(kHighScoreKey, 0), engine::Preferences::GetInt(kCoinsKey, 0),
            engine::Preferences::GetInt(kAudioMutedKey, 0)};
}

// mkdtemp replaces the X's in place with a unique suffix, hence the writable pattern. m_path is
// set only on success; after a failure it stays empty and error holds the reason.
ScratchFolder::ScratchFolder(std::string& error) {
    std::error_code failure;
    std::filesystem::path base = std::filesystem::temp_directory_path(failure);
    if (failure) base = "/tmp";
    std::string pattern = (base / "murkhollow-replay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = fmt::format("cannot make a scratch data folder under {}: {}", base.string(), std::strerror(errno));
        return;
    }
    m_path = pattern;
}

// Deletes the folder with everything the run stored in it. The error_code overload reports a
// failed removal without throwing out of the destructor.
ScratchFolder::~ScratchFolder() {
    if (m_path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace murk
