// The ghost starts across once its entry is over, in the direction its spawner gave it.
#include "game/elements/GhostObstacle.h"

#include "engine/scene/SceneObject.h"
#include "game/elements/spawning/LateralSpawner.h"
#include "game/movement/LateralMovement.h"

namespace murk {

void GhostObstacle::DescribeFields(engine::FieldList<GhostObstacle>& f) {
    f.Requires<LateralMovement>();
    f.Requires<LateralSpawner>();
}

const std::string& GhostObstacle::ObstacleName() const {
    static const std::string name = "Ghost";
    return name;
}

void GhostObstacle::OnCreate() {
    _lateralMovement = GetComponent<LateralMovement>();
    _lateralSpawner = GetComponent<LateralSpawner>();
    _lateralSpawner->OnSpawnCompleted().Subscribe(this, &GhostObstacle::Play);
}

void GhostObstacle::OnDestroy() {
    // The spawner is a sibling, going in this same destruction and silent from now on: its
    // list is left as it is rather than copied (see DespawnerBase).
    if (Object().IsDestroyed()) return;
    _lateralSpawner->OnSpawnCompleted().Unsubscribe(this, &GhostObstacle::Play);
}

void GhostObstacle::Play() { _lateralMovement->InitializeMovement(_lateralSpawner->Direction()); }

}  // namespace murk
