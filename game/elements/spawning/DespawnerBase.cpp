// Timing and removal shared by every despawner.
#include "game/elements/spawning/DespawnerBase.h"

#include "engine/physics/Collider2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/elements/spawning/ISpawnable.h"

namespace murk {

namespace {

// Hands out a frame made ahead of time, or a fresh one when it has been used.
template <typename Make>
engine::Routine Take(std::optional<engine::Routine>& prepared, Make make) {
    if (!prepared) return make();
    engine::Routine routine = std::move(*prepared);
    prepared.reset();
    return routine;
}

}  // namespace

void DespawnerBase::OnCreate() {
    _collider = GetComponent<engine::Collider2D>();
    _spawnable = GetComponent<ISpawnable>();
    if (_spawnable) {
        _spawnable->OnSpawnStarted().Subscribe(this, &DespawnerBase::OnSpawnStarted);
        _spawnable->OnSpawnCompleted().Subscribe(this, &DespawnerBase::CheckDespawnAutomatically);
    }
    // Made suspended: nothing of them runs before they are started. The subclass's animation
    // reads its own members only once it runs, after the subclass's creation step.
    _preparedAutoDespawn.emplace(AutoDespawnAfterTime());
    _preparedDespawn.emplace(DespawnRoutine());
    _preparedInternalDespawn.emplace(InternalDespawnRoutine());
}

void DespawnerBase::OnDestroy() {
    // The spawnable is a sibling: components go only with their object, so it goes in this
    // same destruction and raises nothing more (its routines have ended); its lists are left
    // as they are. Unsubscribing would copy each list, handlers and all, for every element
    // that leaves the stage.
    if (_spawnable && !Object().IsDestroyed()) {
        _spawnable->OnSpawnStarted().Unsubscribe(this, &DespawnerBase::OnSpawnStarted);
        _spawnable->OnSpawnCompleted().Unsubscribe(this, &DespawnerBase::CheckDespawnAutomatically);
    }
}

void DespawnerBase::CheckDespawnAutomatically() {
    if (autoDespawningTime > 0.0f)
        _autoDespawnRoutine = StartRoutine(Take(_preparedAutoDespawn, [this] { return AutoDespawnAfterTime(); }));
}

void DespawnerBase::Despawn(float startAfterTime) {
    if (_autoDespawnRoutine.IsRunning()) {
        StopRoutine(_autoDespawnRoutine);
        _autoDespawnRoutine.Reset();
    }
    StartRoutine(DespawnRoutineFor(startAfterTime));
}

void DespawnerBase::Stop() {
    if (_autoDespawnRoutine.IsRunning()) {
        StopRoutine(_autoDespawnRoutine);
        _autoDespawnRoutine.Reset();
    }
}

engine::Routine DespawnerBase::DespawnRoutineFor(float startAfterTime) {
    _despawnStartAfterTime = startAfterTime;
    return Take(_preparedDespawn, [this] { return DespawnRoutine(); });
}

engine::Routine DespawnerBase::TakeInternalDespawnRoutine() {
    return Take(_preparedInternalDespawn, [this] { return InternalDespawnRoutine(); });
}

engine::Routine DespawnerBase::AutoDespawnAfterTime() {
    co_await engine::WaitSeconds{autoDespawningTime};
    co_await DespawnRoutineFor(0.0f);
}

engine::Routine DespawnerBase::DespawnRoutine() {
    // Read at once: the routine's first step runs inside the call that starts it.
    const float startAfterTime = _despawnStartAfterTime;
    _collider->SetEnabled(false);
    if (startAfterTime > 0.0f) co_await engine::WaitSeconds{startAfterTime};
    co_await TakeInternalDespawnRoutine();
    GetScene().Destroy(Object());
}

}  // namespace murk
