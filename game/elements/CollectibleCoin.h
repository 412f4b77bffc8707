// A coin: one unit of the coin purse. Picked up, it hops and shrinks to nothing, then stays
// on stage, inert, until the waves clear the stage; it is never destroyed by its own code.
#pragma once

#include "engine/core/Routine.h"
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "game/elements/ICollectible.h"

#include <optional>

namespace engine {
class Animator;
class Collider2D;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace murk {

class DespawnerBase;
class JumpMovement;

class CollectibleCoin : public engine::Component, public ICollectible {
public:
    float disappearingTimeOnCollected = 0.0f;  // seconds of the shrink; 0 or less: no shrink

    static void DescribeFields(engine::FieldList<CollectibleCoin>& f);

    std::int32_t Value() const override { return 1; }
    murk::CollectibleType CollectibleType() const override { return murk::CollectibleType::HardCurrency; }
    void OnCollected() override;

    void OnCreate() override;

private:
    engine::Routine Disappear();

    DespawnerBase* _despawner = nullptr;
    engine::Collider2D* _collider = nullptr;
    JumpMovement* _jumpMovement = nullptr;
    engine::Transform* _transform = nullptr;
    // Optional: switched off once the coin has shrunk to nothing.
    engine::Animator* _animator = nullptr;
    engine::SpriteRenderer* _renderer = nullptr;
    float _timeCollector = 0.0f;
    // Made with the coin, so that picking it up allocates nothing.
    std::optional<engine::Routine> _preparedDisappear;
};

}  // namespace murk
