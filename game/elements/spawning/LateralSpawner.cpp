// The side entry: place, slide, hold, release.
#include "game/elements/spawning/LateralSpawner.h"

#include "engine/core/Time.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "game/helpers/TransformHelper.h"

#include <algorithm>
#include <cmath>

namespace murk {

// Plays a side entry as nested routines: Spawn prepares the object and starts LaunchSpawning,
// which places and activates it, then awaits SpawnToComeOut for the slide and hold. The routine
// handle doubles as the busy flag behind IsSpawning, so it is reset only once the completion event
// has been raised.
void LateralSpawner::DescribeFields(engine::FieldList<LateralSpawner>& f) {
    f.Requires<engine::Body2D>();
    f.Requires<engine::Collider2D>("a collider (BoxCollider or CircleCollider)");
}

void LateralSpawner::OnCreate() {
    _rigidbody = GetComponent<engine::Body2D>();
    _collider = GetComponent<engine::Collider2D>();
    _transform = &GetTransform();
}

void LateralSpawner::Spawn(murk::Direction direction, float quote, float hiddenXPosition, float spawnXPosition) {
    if (IsSpawning()) return;
    // Must come before the flip: Despawner answers this event by restoring the recorded scale,
    // which would wipe out a facing set earlier. Subscribers still read the previous direction
    // here.
    _onSpawnStarted.Raise();
    _direction = direction;
    _collider->SetEnabled(false);
    TransformHelper::FlipXScaleBySign(*_transform, direction == murk::Direction::Left ? -1 : 1);
    _spawningRoutine = StartRoutine(LaunchSpawning(quote, hiddenXPosition, spawnXPosition));
}

void LateralSpawner::SetToSpawningPosition(float quote, float hiddenXPosition) {
    _transform->SetPosition({hiddenXPosition, quote, 0.0f});
    _rigidbody->SetPosition({hiddenXPosition, quote});
}

engine::Routine LateralSpawner::LaunchSpawning(float quote, float hiddenXPosition, float spawnXPosition) {
    SetToSpawningPosition(quote, hiddenXPosition);
    Object().SetActive(true);
    co_await SpawnToComeOut(hiddenXPosition, spawnXPosition);
    _collider->SetEnabled(true);
    // Still spawning while the subscribers run, with the collider already on.
    _onSpawnCompleted.Raise();
    _spawningRoutine.Reset();
}

engine::Routine LateralSpawner::SpawnToComeOut(float hiddenXPosition, float spawnXPosition) {
    _spawningTimeCollector = 0.0f;
    while (std::fabs(_rigidbody->Position().x - spawnXPosition) > 0.01f) {
        co_await engine::NextFrame{};
        _spawningTimeCollector += engine::Time::FrameTime();
        const float f = std::clamp(_spawningTimeCollector / SPAWN_TIME, 0.0f, 1.0f);
        // Interpolated from elapsed time, not accumulated: from -10 to -7, 0.25 s gives f = 0.5
        // and x = -8.5. The clamp at 1 stops a long frame from overshooting, so the loop ends
        // exactly on the target.
        _rigidbody->SetPosition({hiddenXPosition + f * (spawnXPosition - hiddenXPosition), _rigidbody->Position().y});
    }
    co_await engine::WaitSeconds{SPAWN_PAUSE};
}

}  // namespace murk
