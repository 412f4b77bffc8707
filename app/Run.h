// A whole run of murkhollow: assets and data folders, preferences, backend, scene, the loop,
// the report and the exit status. Callable in-process, so tests drive complete runs.
#pragma once

#include "app/Options.h"
#include "app/RunHooks.h"

#include <functional>

namespace murk {

// 0: a normal end. 1: the run could not start or did not finish its work (a broken scene, no
// window, a screenshot, record or report that could not be written). 2 (ExitUsage): an option
// contradicts the recording. 3 (ExitRefused): the input file or recording cannot be played by
// this build (malformed, beyond the limits, of another game version; app/RecordingPlan.h).
int Run(const Options& options, const RunHooks& hooks);

// Run for a caller that cannot wait (the browser's page): returns as soon as the run waits for
// its loop; onEnd gets the exit status when the run has ended.
void StartRun(const Options& options, const RunHooks& hooks, std::function<void(int)> onEnd);

// --version: the build and, last, the game version of the assets folder the options choose;
// 1 when that folder holds no game data.
int PrintVersion(const Options& options);

// main(): parses the command line; --help and --version print and return 0, a wrong option
// prints the usage to standard error and returns 2; otherwise Run with the default hooks, which
// ends the process with the run's status once everything the player owns is written.
int RunFromCommandLine(int argc, char** argv);

}  // namespace murk
