// How a recording's head steers its run: the seed, the screen, the scene and the end come from
// the file; the stored values it started from are put into the data folder, a scratch one
// unless --data-dir names another. The command line may repeat what the file says, never
// contradict it: a replay that quietly took another seed would be another game.
#pragma once

#include "app/InputScript.h"
#include "app/Options.h"

#include <filesystem>
#include <string>

namespace murk {

// The exit statuses of a refused run, for whoever starts murkhollow as a worker.
inline constexpr int ExitUsage = 2;      // the command line is wrong or contradicts the recording
inline constexpr int ExitRefused = 3;    // the input file or recording cannot be played by this build

class RecordingPlan {
public:
    // Takes the recording's values into `options`. 0, or an exit status with `error` set: a
    // recording of another game version, a plain input file given to --replay, a recording
    // without its end, or an option that contradicts the head.
    static int Apply(const InputScript& script, const std::string& file, const std::string& gameVersion, Options& options,
                     std::string& error);

    // Puts the recorded start values into the open preferences store. A value the store
    // already holds must be the recorded one: a given data folder is never overwritten, and a
    // replay never starts from other values than the recording did.
    static bool StartFrom(const StartPreferences& start, std::string& error);
    static StartPreferences CurrentPreferences();

    // The time the run's loop stops at so that it ends on the tick the end line names: times
    // are written to 4 decimals, so the end is taken as the first tick at or after it.
    static double QuitTimeFor(double endTime);
};

// A folder of its own under the system's temporary folder, removed with everything in it when
// this goes away.
class ScratchFolder {
public:
    // Empty Path() with `error` set when it cannot be made.
    explicit ScratchFolder(std::string& error);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace murk
