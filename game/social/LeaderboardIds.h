// The identifier the game-services platform gave the game's one global leaderboard. It is a
// build setting (MURK_LEADERBOARD_ID), so a release points at its own platform entry.
#pragma once

#include "GameSettings.h"

#include <string_view>

namespace murk {

struct LeaderboardIds {
    static constexpr std::string_view leaderboard_global_leaderboard = settings::LeaderboardId;
};

}  // namespace murk
