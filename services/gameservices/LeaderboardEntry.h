// One row of the leaderboard as the screen and the queries show it.
#pragma once

#include <cstdint>
#include <string>

namespace murk::services {

struct LeaderboardEntry {
    int rank = 0;  // 1 + the number of rows with a strictly higher score (ties share a rank)
    std::string player;
    std::int64_t score = 0;
    std::string achievedAt;  // UTC, ISO-8601

    friend bool operator==(const LeaderboardEntry&, const LeaderboardEntry&) = default;
};

}  // namespace murk::services
