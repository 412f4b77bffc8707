// A pumpkin that enters from a side and flies across the stage until it is picked up (or the
// waves stop it). Picked up, it loses its sideways flight and leaves with the throw's upward
// part only, spinning.
#pragma once

#include "game/elements/CollectiblePumpkin.h"

namespace engine {
class Animator;
}

namespace murk {

class LateralMovement;
class LateralSpawner;

class FlyingCollectiblePumpkin : public CollectiblePumpkin {
public:
    static void DescribeFields(engine::FieldList<FlyingCollectiblePumpkin>& f);

    void OnCollected() override;
    void OnCreate() override;

protected:
    void OnStartedSpawning() override;
    void Play() override;

private:
    static int IsFlyingAnimation();

    LateralMovement* _lateralMovement = nullptr;
    engine::Animator* _animator = nullptr;
    LateralSpawner* _lateralSpawner = nullptr;
};

}  // namespace murk
