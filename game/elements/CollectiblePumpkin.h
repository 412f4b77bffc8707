// A pumpkin: one point of score. It can be picked up only once its entry is over; picked up,
// it is thrown up and aside, spinning, and despawned half a second later.
#pragma once

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "game/elements/ICollectible.h"

namespace engine {
class Body2D;
class Collider2D;
}  // namespace engine

namespace murk {

class Despawner;
class ISpawnable;

class CollectiblePumpkin : public engine::Component, public ICollectible {
public:
    static void DescribeFields(engine::FieldList<CollectiblePumpkin>& f);

    std::int32_t Value() const override { return 1; }
    murk::CollectibleType CollectibleType() const override { return murk::CollectibleType::Score; }
    void OnCollected() override;

    void OnCreate() override;
    void OnDestroy() override;

protected:
    virtual void OnStartedSpawning() {}
    virtual void Play();

    engine::Body2D* _rigidbody = nullptr;
    engine::Collider2D* _collider = nullptr;
    ISpawnable* _spawner = nullptr;
    Despawner* _despawner = nullptr;

private:
    // Named for the event they serve; they call the overridable steps, so the subscription
    // is one pair whatever the subclass overrides.
    void HandleSpawnStarted() { OnStartedSpawning(); }
    void HandleSpawnCompleted() { Play(); }
    void ApplyRandomForce();
};

}  // namespace murk
