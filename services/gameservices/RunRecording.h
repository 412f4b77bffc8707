// What the leaderboard server needs to play a run again, as the app knows it at a game over:
// the game's version string, the run's seed, the preferences it started from, and its
// recording so far (head, input, and an end line on the game over's tick), as --record writes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace murk::services {

struct RunRecording {
    std::string version;
    std::uint64_t seed = 0;
    std::map<std::string, std::int64_t> start;  // "HighScore", "Coins"
    std::string input;
};

// Called on the main thread at each game over; the app provides it.
using RunRecordingSource = std::function<RunRecording()>;

}  // namespace murk::services
