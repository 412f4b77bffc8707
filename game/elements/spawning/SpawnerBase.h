// The entry of a platform-borne object: told where to appear, it plays its entry motion and
// tells the object's other components when the entry starts and when it is over. The kinds of
// entry (rise and hop, grow in place) are the subclasses' RunSpawning.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/data/Fields.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "game/elements/spawning/ISpawnable.h"

namespace murk {

class SpawnerBase : public engine::Component, public ISpawnable {
public:
    // Designer references, for the subclasses; the base itself never touches them.
    engine::SpriteRenderer* _renderer = nullptr;
    engine::Body2D* _rigidbody = nullptr;
    engine::Collider2D* _collider = nullptr;

    engine::Event<>& OnSpawnStarted() override { return _onSpawnStarted; }
    engine::Event<>& OnSpawnCompleted() override { return _onSpawnCompleted; }

    // True while an entry runs, also while OnSpawnCompleted's subscribers run.
    bool IsSpawning() const { return _spawningRoutine.IsRunning(); }

    // Starts an entry at world x xSpawnPosition; platformTopQuote is the platform top as the
    // spawning system knows it. Ignored while an entry runs.
    void Spawn(float xSpawnPosition, float platformTopQuote);

    // Ends a running entry where it is, raising nothing: the object keeps its collider and
    // renderer as they are at that moment. Offered to scene events; the game never calls it.
    void InterruptPendingSpawning();

protected:
    // The entry motion.
    virtual engine::Routine RunSpawning(float xAbsPosition, float platformTopQuote) = 0;

    template <typename S>
    static void DescribeBaseFields(engine::FieldList<S>& f) {
        f.Add("_renderer", static_cast<engine::SpriteRenderer* S::*>(&SpawnerBase::_renderer));
        f.Add("_rigidbody", static_cast<engine::Body2D* S::*>(&SpawnerBase::_rigidbody));
        f.Add("_collider", static_cast<engine::Collider2D* S::*>(&SpawnerBase::_collider));
    }

private:
    engine::Routine LaunchSpawning(float xAbsPosition, float platformTopQuote);

    engine::RoutineHandle _spawningRoutine;
    engine::Event<> _onSpawnStarted;
    engine::Event<> _onSpawnCompleted;
};

}  // namespace murk
