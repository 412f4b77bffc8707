// One submitted game as the server receives it: where the run started (seed, starting
// preferences, the recorded input) and what its player says game number `game` ended with.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace murk::server {

struct Submission {
    std::string leaderboardId;
    std::string version;
    std::uint64_t seed = 0;
    std::map<std::string, std::int64_t> start;  // "HighScore", "Coins"
    std::string input;                          // the run's input file text, as --record writes it
    int game = 0;                               // 0-based, in the order the run's report lists games
    std::int64_t score = 0;
};

}  // namespace murk::server
