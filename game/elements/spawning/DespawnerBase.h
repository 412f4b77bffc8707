// Takes a spawned element off the stage: after a set time on stage (counted from the end of
// its entry), or on demand. The collider goes off first, so a leaving element can no longer
// be picked up or hit; then the subclass's disappearing animation plays and the element is
// destroyed. Stop cancels a pending automatic despawn, never one already asked for.
#pragma once

#include "engine/core/Routine.h"
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "game/movement/IStoppable.h"

#include <optional>

namespace engine {
class Collider2D;
}

namespace murk {

class ISpawnable;

class DespawnerBase : public engine::Component, public IStoppable {
public:
    // Starts the despawn startAfterTime seconds from now (collider off at once). Cancels a
    // pending automatic despawn; cannot itself be cancelled. Call it at most once.
    void Despawn(float startAfterTime);
    // Cancels a pending automatic despawn; a despawn asked for by Despawn goes on.
    void Stop() final;

    void OnCreate() override;
    void OnDestroy() override;

    // Designer fields (public like every designer field, so scene data and tests reach them).
    float autoDespawningTime = 0.0f;  // seconds on stage after the entry; 0 or less: never
    float despawnTime = 1.5f;         // seconds the disappearing animation lasts

protected:
    template <typename S>
    static void DescribeBaseFields(engine::FieldList<S>& f) {
        f.Add("autoDespawningTime", static_cast<float S::*>(&DespawnerBase::autoDespawningTime));
        f.Add("despawnTime", static_cast<float S::*>(&DespawnerBase::despawnTime));
    }

    virtual void OnSpawnStarted() {}
    virtual engine::Routine InternalDespawnRoutine() = 0;

private:
    void CheckDespawnAutomatically();
    engine::Routine AutoDespawnAfterTime();
    // The despawn, waiting startAfterTime first; the time is handed over in a member so the
    // routine's frame can be made ahead of time.
    engine::Routine DespawnRoutine();
    engine::Routine DespawnRoutineFor(float startAfterTime);
    engine::Routine TakeInternalDespawnRoutine();

    engine::Collider2D* _collider = nullptr;
    ISpawnable* _spawnable = nullptr;
    engine::RoutineHandle _autoDespawnRoutine;

    // The frames of an element's one automatic despawn, despawn and animation, made when the
    // element is created (a frame that allocates anyway) so that its leaving later allocates
    // nothing. A second use, which the game never makes, makes fresh ones.
    std::optional<engine::Routine> _preparedAutoDespawn;
    std::optional<engine::Routine> _preparedDespawn;
    std::optional<engine::Routine> _preparedInternalDespawn;
    float _despawnStartAfterTime = 0.0f;
};

}  // namespace murk
