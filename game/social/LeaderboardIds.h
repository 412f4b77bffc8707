// The identifier the game-services platform gave the game's one global leaderboard.
// It is a build setting; this default names the leaderboard of our own services client.
#pragma once

#include <string_view>

namespace murk {

struct LeaderboardIds {
    static constexpr std::string_view leaderboard_global_leaderboard = "leaderboard_global_leaderboard";
};

}  // namespace murk
