// The coin's pick-up: its pending despawn is cancelled first, so the despawner can never
// shrink or destroy a coin that is already leaving by its own hop.
#include "game/elements/CollectibleCoin.h"

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/elements/spawning/DespawnerBase.h"
#include "game/movement/JumpMovement.h"

#include <algorithm>
#include <utility>

namespace murk {

void CollectibleCoin::DescribeFields(engine::FieldList<CollectibleCoin>& f) {
    f.Add("disappearingTimeOnCollected", &CollectibleCoin::disappearingTimeOnCollected);
    f.Requires<DespawnerBase>("a despawner (Despawner)");
    f.Requires<engine::Collider2D>("a collider (BoxCollider or CircleCollider)");
    f.Requires<JumpMovement>();
}

void CollectibleCoin::OnCreate() {
    _despawner = GetComponent<DespawnerBase>();
    _collider = GetComponent<engine::Collider2D>();
    _jumpMovement = GetComponent<JumpMovement>();
    _transform = &GetTransform();
    _animator = GetComponent<engine::Animator>();
    _renderer = GetComponent<engine::SpriteRenderer>();
    _preparedDisappear.emplace(Disappear());
}

void CollectibleCoin::OnCollected() {
    _despawner->Stop();
    _collider->SetEnabled(false);
    _jumpMovement->Jump();
    if (_preparedDisappear) {
        StartRoutine(std::move(*_preparedDisappear));
        _preparedDisappear.reset();
    } else {
        StartRoutine(Disappear());
    }
}

engine::Routine CollectibleCoin::Disappear() {
    _timeCollector = 0.0f;
    const engine::Vec3 startingSize = _transform->LocalScale();
    if (disappearingTimeOnCollected <= 0.0f) co_return;  // stays visible, at full size
    while (_timeCollector < disappearingTimeOnCollected) {
        co_await engine::NextFrame{};
        _timeCollector += engine::Time::FrameTime();
        const float t = std::clamp(_timeCollector / disappearingTimeOnCollected, 0.0f, 1.0f);
        _transform->SetLocalScale({startingSize.x * (1.0f - t), startingSize.y * (1.0f - t), 0.0f});
    }
    // Shrunk to nothing, the coin stays until the stage is cleared; a long game gathers many.
    // Nothing of it can show any more, so its drawing and its animation stop costing frames.
    if (_animator) _animator->SetEnabled(false);
    if (_renderer) _renderer->SetEnabled(false);
}

}  // namespace murk
