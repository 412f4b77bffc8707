// The online services' part of a run: the analytics client and the game-services client are
// told where this run's data folder is and how they behave (the --no-analytics, --player and
// --sign-in options), and are wound down at the end. The run calls ConfigureServices once the
// data folder is known and before the scene is loaded (the scene's composition starts the
// analytics setup and the sign-in), and ShutdownServices after the scene is destroyed.
#pragma once

#include "app/Options.h"
#include "services/gameservices/RunRecording.h"

#include <filesystem>

namespace murk {

// `recording` is the run's replay so far, for --leaderboard-server.
void ConfigureServices(const Options& options, const std::filesystem::path& dataFolder,
                       services::RunRecordingSource recording = {});

// Joins the analytics client's worker threads, closes its event file, lets go of the sending
// sink and of the scene the leaderboard screen is drawn in, and drops the game-services
// callbacks still pending. Nothing is left open that a next run in the same process would find.
void ShutdownServices();

}  // namespace murk
