// The game's narrow view of the game-services platform: is the player signed in, sign in,
// hand me the leaderboard.
#pragma once

#include "engine/core/Task.h"
#include "game/social/ILeaderboardPlatform.h"

namespace murk {

class IPlayerSocialPlatform {
public:
    virtual ~IPlayerSocialPlatform() = default;
    virtual bool IsSocialPlatformActive() const = 0;
    // Signs in if needed; true when signed in.
    virtual engine::Task<bool> TryActivateSocialPlatform() = 0;
    // The leaderboard client, signing in first if needed; null when the player cannot be signed in.
    // The platform owns the client.
    virtual engine::Task<ILeaderboardPlatform*> TryGetSocialPlatform() = 0;
};

}  // namespace murk
