// Timing and removal shared by every despawner.
#include "game/elements/spawning/DespawnerBase.h"

#include "engine/physics/Collider2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/elements/spawning/ISpawnable.h"

namespace murk {

void DespawnerBase::OnCreate() {
    _collider = GetComponent<engine::Collider2D>();
    _spawnable = GetComponent<ISpawnable>();
    if (_spawnable) {
        _spawnable->OnSpawnStarted().Subscribe(this, &DespawnerBase::OnSpawnStarted);
        _spawnable->OnSpawnCompleted().Subscribe(this, &DespawnerBase::CheckDespawnAutomatically);
    }
}

void DespawnerBase::OnDestroy() {
    if (_spawnable) {
        _spawnable->OnSpawnStarted().Unsubscribe(this, &DespawnerBase::OnSpawnStarted);
        _spawnable->OnSpawnCompleted().Unsubscribe(this, &DespawnerBase::CheckDespawnAutomatically);
    }
}

void DespawnerBase::CheckDespawnAutomatically() {
    if (autoDespawningTime > 0.0f) _autoDespawnRoutine = StartRoutine(AutoDespawnAfterTime());
}

void DespawnerBase::Despawn(float startAfterTime) {
    if (_autoDespawnRoutine.IsRunning()) {
        StopRoutine(_autoDespawnRoutine);
        _autoDespawnRoutine.Reset();
    }
    StartRoutine(DespawnRoutine(startAfterTime));
}

void DespawnerBase::Stop() {
    if (_autoDespawnRoutine.IsRunning()) {
        StopRoutine(_autoDespawnRoutine);
        _autoDespawnRoutine.Reset();
    }
}

engine::Routine DespawnerBase::AutoDespawnAfterTime() {
    co_await engine::WaitSeconds{autoDespawningTime};
    co_await DespawnRoutine(0.0f);
}

engine::Routine DespawnerBase::DespawnRoutine(float startAfterTime) {
    _collider->SetEnabled(false);
    if (startAfterTime > 0.0f) co_await engine::WaitSeconds{startAfterTime};
    co_await InternalDespawnRoutine();
    GetScene().Destroy(Object());
}

}  // namespace murk
