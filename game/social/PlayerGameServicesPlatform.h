// The social platform over our game-services client: signed-in query, sign-in as an
// asynchronous bool, and the client's leaderboard as the game's ILeaderboardPlatform. It keeps
// no state of its own; the signed-in state is the client's.
#pragma once

#include "game/social/IPlayerSocialPlatform.h"

namespace engine {
class Scene;
}

namespace murk {

class PlayerGameServicesPlatform final : public IPlayerSocialPlatform {
public:
    PlayerGameServicesPlatform();
    // Also hands the client the scene its leaderboard screen is drawn over (the game's one
    // scene); the client lets go of it when the run's services shut down.
    explicit PlayerGameServicesPlatform(engine::Scene& screenScene);

    bool IsSocialPlatformActive() const override;
    engine::Task<bool> TryActivateSocialPlatform() override;
    engine::Task<ILeaderboardPlatform*> TryGetSocialPlatform() override;
};

}  // namespace murk
