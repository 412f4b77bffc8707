// The entry of an object that comes in from a side: put at a hidden x at its row's height and
// turned to face its way, it slides to its visible x in half a second, holds for a second and
// a half, and is released with its collider on. Its own components then move it across.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "game/elements/spawning/ISpawnable.h"
#include "game/movement/LateralMovement.h"

namespace engine {
class Body2D;
class Collider2D;
class Transform;
}  // namespace engine

namespace murk {

class LateralSpawner : public engine::Component, public ISpawnable {
public:
    static constexpr float SPAWN_TIME = 0.5f;   // the slide
    static constexpr float SPAWN_PAUSE = 1.5f;  // the hold after it

    static void DescribeFields(engine::FieldList<LateralSpawner>& f);

    // The direction of travel of the last accepted Spawn; None until then.
    murk::Direction Direction() const { return _direction; }
    bool IsSpawning() const { return _spawningRoutine.IsRunning(); }

    engine::Event<>& OnSpawnStarted() override { return _onSpawnStarted; }
    engine::Event<>& OnSpawnCompleted() override { return _onSpawnCompleted; }

    // An entry at height quote from hiddenXPosition to spawnXPosition, for an object that will
    // travel in direction. Ignored while an entry runs.
    void Spawn(murk::Direction direction, float quote, float hiddenXPosition, float spawnXPosition);

    void OnCreate() override;

private:
    void SetToSpawningPosition(float quote, float hiddenXPosition);
    engine::Routine LaunchSpawning(float quote, float hiddenXPosition, float spawnXPosition);
    engine::Routine SpawnToComeOut(float hiddenXPosition, float spawnXPosition);

    engine::Body2D* _rigidbody = nullptr;
    engine::Collider2D* _collider = nullptr;
    engine::RoutineHandle _spawningRoutine;
    engine::Transform* _transform = nullptr;
    float _spawningTimeCollector = 0.0f;
    murk::Direction _direction = murk::Direction::None;
    engine::Event<> _onSpawnStarted;
    engine::Event<> _onSpawnCompleted;
};

}  // namespace murk
