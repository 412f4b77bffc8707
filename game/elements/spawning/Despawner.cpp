// The shrink of a leaving element.
#include "game/elements/spawning/Despawner.h"

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace murk {

void Despawner::DescribeFields(engine::FieldList<Despawner>& f) {
    DescribeBaseFields(f);
    f.Requires<engine::Collider2D>("a collider (BoxCollider or CircleCollider)");
}

void Despawner::OnCreate() {
    DespawnerBase::OnCreate();
    _transform = &GetTransform();
    const engine::Vec3 scale = _transform->LocalScale();
    _originalScale = {scale.x, scale.y};
}

void Despawner::OnSpawnStarted() {
    _transform->SetLocalScale({_originalScale.x, _originalScale.y, 0.0f});
}

engine::Routine Despawner::InternalDespawnRoutine() {
    _despawnTimeCollector = 0.0f;
    // A side-entering element faces its way by the sign of its x scale; shrinking from the
    // recorded (positive) size alone would turn a left-bound ghost around as it vanishes.
    const float facing = _transform->LocalScale().x < 0.0f ? -1.0f : 1.0f;
    // Ends within 0.01 s of despawnTime: the element is destroyed right after, at a size near
    // zero, rather than waiting one more frame to be exactly zero.
    while (_despawnTimeCollector < despawnTime - 0.01f) {
        co_await engine::NextFrame{};
        _despawnTimeCollector += engine::Time::FrameTime();
        const float t = std::clamp(_despawnTimeCollector / despawnTime, 0.0f, 1.0f);
        _transform->SetLocalScale({facing * std::fabs(_originalScale.x) * (1.0f - t), _originalScale.y * (1.0f - t), 0.0f});
    }
}

}  // namespace murk
