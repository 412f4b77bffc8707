// The ghost: slides in from a side through its lateral spawner, then moves across the stage
// the way it entered. Touching it kills the character, which reports "Ghost".
#pragma once

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "game/elements/IObstacle.h"

#include <string>

namespace murk {

class LateralMovement;
class LateralSpawner;

class GhostObstacle : public engine::Component, public IObstacle {
public:
    static void DescribeFields(engine::FieldList<GhostObstacle>& f);

    void OnCharacterCollided() override {}
    const std::string& ObstacleName() const override;

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Play();

    LateralMovement* _lateralMovement = nullptr;
    LateralSpawner* _lateralSpawner = nullptr;
};

}  // namespace murk
