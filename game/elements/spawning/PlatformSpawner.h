// The entry of an object that comes up out of the platform: placed below the platform top, it
// rises to its come-out height, pauses, then hops up and lands on the platform. Its collider is
// off for the whole entry, so nothing can be picked up or hit before it stands on the platform.
#pragma once

#include "game/elements/spawning/SpawnerBase.h"

#include <string>

namespace murk {

class PlatformSpawner : public SpawnerBase {
public:
    float spawningQuote = 0.0f;   // where the entry starts, below the platform top
    float comeOutQuote = 0.0f;    // how high the rise goes
    float landingQuote = 0.0f;    // where the hop lands
    float jumpSpeed = 4.0f;       // upward speed at the start of the hop
    float gravity = -14.0f;       // the hop's own gravity; negative
    float spawnTime = 0.3f;       // duration of the rise
    float spawnPauseBeforeComingOut = 1.0f;
    std::string sortingLayerStringAtSpawning = "Platforms";
    std::string sortingLayerStringAtEndingJump = "Characters";

    static void DescribeFields(engine::FieldList<PlatformSpawner>& f);

protected:
    engine::Routine RunSpawning(float xAbsPosition, float platformTopQuote) override;

private:
    void SetToSpawningPosition(float xAbsPosition);
    engine::Routine SpawnToComeOut();
    engine::Routine JumpAndLand();

    float _spawningTimeCollector = 0.0f;
};

}  // namespace murk
