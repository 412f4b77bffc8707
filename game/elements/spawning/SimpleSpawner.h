// An entry that grows the object from nothing to its full size while moving it along a
// designer curve. Placed by the platform spawning system, start and target are the same point
// and only the growth shows.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Curve.h"
#include "game/elements/spawning/SpawnerBase.h"

#include <optional>

namespace murk {

class SimpleSpawner : public SpawnerBase {
public:
    float spawningTime = 0.0f;            // seconds; above 0
    engine::Curve spawningPositionCurve;  // movement progress by normalized time
    engine::Curve spawningScaleCurve;     // growth progress by normalized time
    float yOffset = 0.0f;                 // added to the height of start and target

    static void DescribeFields(engine::FieldList<SimpleSpawner>& f);

    // An entry from startingPosition to targetPosition. Offered to scene events.
    void Spawn(engine::Vec2 startingPosition, engine::Vec2 targetPosition);
    using SpawnerBase::Spawn;

    void OnCreate() override;

protected:
    engine::Routine RunSpawning(float xAbsPosition, float platformTopQuote) override;

private:
    engine::Routine RunSpawning(engine::Vec2 startSpawningPosition);

    engine::Transform* _transform = nullptr;
    engine::Vec2 _originalScale{};
    std::optional<engine::Vec2> _targetSpawningPosition;
    float _spawnTimeCollector = 0.0f;
};

}  // namespace murk
