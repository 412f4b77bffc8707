// The grow-in-place entry.
#include "game/elements/spawning/SimpleSpawner.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace murk {

// Plays an entry that scales the object up from zero while it moves from a start to a target
// point. The base class's Spawn carries only a start, so the target travels beside it in a member,
// and the private RunSpawning does the motion frame by frame. OnCreate must run before any entry,
// as it caches the transform and the full size.
void SimpleSpawner::DescribeFields(engine::FieldList<SimpleSpawner>& f) {
    DescribeBaseFields(f);
    f.Add("spawningTime", &SimpleSpawner::spawningTime);
    f.Add("spawningPositionCurve", &SimpleSpawner::spawningPositionCurve);
    f.Add("spawningScaleCurve", &SimpleSpawner::spawningScaleCurve);
    f.Add("yOffset", &SimpleSpawner::yOffset);
}

void SimpleSpawner::OnCreate() {
    _transform = &GetTransform();
    const engine::Vec3 scale = _transform->LocalScale();
    // Taken before any entry shrinks the object; read later, it could be zero or a half-grown
    // size.
    _originalScale = {scale.x, scale.y};
}

void SimpleSpawner::Spawn(engine::Vec2 startingPosition, engine::Vec2 targetPosition) {
    // Stored before the base starts the entry, because the entry reads it.
    _targetSpawningPosition = targetPosition;
    SpawnerBase::Spawn(startingPosition.x, startingPosition.y);
}

engine::Routine SimpleSpawner::RunSpawning(float xAbsPosition, float platformTopQuote) {
    const engine::Vec2 start{xAbsPosition, platformTopQuote};
    if (!_targetSpawningPosition) _targetSpawningPosition = start;
    co_await RunSpawning(start);
}

engine::Routine SimpleSpawner::RunSpawning(engine::Vec2 startSpawningPosition) {
    const engine::Vec2 start{startSpawningPosition.x, startSpawningPosition.y + yOffset};
    _targetSpawningPosition = engine::Vec2{_targetSpawningPosition->x, _targetSpawningPosition->y + yOffset};
    // The running entry keeps the goal it started with, whatever a later Spawn stores.
    const engine::Vec2 target = *_targetSpawningPosition;
    _spawnTimeCollector = 0.0f;
    _transform->SetLocalScale({0.0f, 0.0f, _transform->LocalScale().z});
    _transform->SetPosition({start.x, start.y, _transform->Position().z});
    while (_spawnTimeCollector < spawningTime) {
        co_await engine::NextFrame{};
        _spawnTimeCollector += engine::Time::FrameTime();
        // The last frame usually passes 1: 0.52 s collected of 0.5 s gives 1.04. The clamps below
        // keep the curves' results within 0 to 1, and the object keeps the size and place of that
        // last evaluation.
        const float t = _spawnTimeCollector / spawningTime;
        const float s = std::clamp(spawningScaleCurve.Evaluate(t), 0.0f, 1.0f);
        _transform->SetLocalScale({s * _originalScale.x, s * _originalScale.y, _transform->LocalScale().z});
        const float p = std::clamp(spawningPositionCurve.Evaluate(t), 0.0f, 1.0f);
        const engine::Vec2 at = start + (target - start) * p;
        _transform->SetPosition({at.x, at.y, _transform->Position().z});
    }
}

}  // namespace murk
