// The game-services platform's leaderboard client, as the game uses it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace murk {

class ILeaderboardPlatform {
public:
    virtual ~ILeaderboardPlatform() = default;
    // The callback may come at any later time, with whether the score was taken.
    virtual void ReportLeaderboardScore(std::int64_t score, const std::string& leaderboardId,
                                        std::function<void(bool success)> callback) = 0;
    // Opens the platform's own leaderboard screen.
    virtual void ShowLeaderboards() = 0;
};

}  // namespace murk
