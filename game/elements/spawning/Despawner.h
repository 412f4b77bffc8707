// The despawner of the spawned elements: its disappearing animation is a linear shrink to
// nothing, and every fresh entry starts the element back at the size it was made with.
#pragma once

#include "engine/core/Math.h"
#include "game/elements/spawning/DespawnerBase.h"

namespace engine {
class Transform;
}

namespace murk {

class Despawner : public DespawnerBase {
public:
    static void DescribeFields(engine::FieldList<Despawner>& f);

    void OnCreate() override;

protected:
    void OnSpawnStarted() override;
    engine::Routine InternalDespawnRoutine() override;

private:
    engine::Transform* _transform = nullptr;
    engine::Vec2 _originalScale{};
    float _despawnTimeCollector = 0.0f;
};

}  // namespace murk
