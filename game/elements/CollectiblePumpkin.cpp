// The pumpkin's pick-up and its throw.
#include "game/elements/CollectiblePumpkin.h"

#include "engine/core/Random.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "game/elements/spawning/Despawner.h"
#include "game/elements/spawning/ISpawnable.h"

#include <cmath>

namespace murk {

namespace {
constexpr float ThrowImpulse = 6.0f;
constexpr float ThrowTorque = 8.0f;
constexpr float DespawnDelayAfterThrow = 0.5f;
}  // namespace

void CollectiblePumpkin::DescribeFields(engine::FieldList<CollectiblePumpkin>& f) {
    f.Requires<engine::Body2D>();
    f.Requires<engine::Collider2D>("a collider (BoxCollider or CircleCollider)");
    f.Requires<ISpawnable>("a spawner (LateralSpawner, PlatformSpawner or SimpleSpawner)");
    f.Requires<Despawner>();
}

void CollectiblePumpkin::OnCreate() {
    _rigidbody = GetComponent<engine::Body2D>();
    _collider = GetComponent<engine::Collider2D>();
    _spawner = GetComponent<ISpawnable>();
    _despawner = GetComponent<Despawner>();
    _spawner->OnSpawnCompleted().Subscribe(this, &CollectiblePumpkin::HandleSpawnCompleted);
    _spawner->OnSpawnStarted().Subscribe(this, &CollectiblePumpkin::HandleSpawnStarted);
    // Not collectible before its entry is over.
    _collider->SetEnabled(false);
}

void CollectiblePumpkin::OnDestroy() {
    // The spawner is a sibling, going in this same destruction and silent from now on: its
    // lists are left as they are rather than copied once per handler (see DespawnerBase).
    if (Object().IsDestroyed()) return;
    _spawner->OnSpawnCompleted().Unsubscribe(this, &CollectiblePumpkin::HandleSpawnCompleted);
    _spawner->OnSpawnStarted().Unsubscribe(this, &CollectiblePumpkin::HandleSpawnStarted);
}

void CollectiblePumpkin::Play() { _collider->SetEnabled(true); }

void CollectiblePumpkin::OnCollected() {
    _collider->SetEnabled(false);
    ApplyRandomForce();
    _despawner->Despawn(DespawnDelayAfterThrow);
}

void CollectiblePumpkin::ApplyRandomForce() {
    const float x = engine::Random::Float(-0.5f, 0.5f);
    // (x, 0.5) with |x| <= 0.5: never more than 45 degrees from straight up.
    const float length = std::sqrt(x * x + 0.5f * 0.5f);
    const engine::Vec2 direction{x / length, 0.5f / length};
    // From now on the engine's gravity pulls it; with its collider off it meets nothing.
    _rigidbody->SetKinematic(false);
    _rigidbody->AddImpulse(direction * ThrowImpulse);
    _rigidbody->AddTorqueImpulse(x >= 0.0f ? ThrowTorque : -ThrowTorque);
}

}  // namespace murk
