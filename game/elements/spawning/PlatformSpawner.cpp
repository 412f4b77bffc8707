// Rise, pause and hop of a platform-borne object. The body is kinematic: the hop's gravity is
// integrated here frame by frame, and the physics step only moves the body by its velocity.
#include "game/elements/spawning/PlatformSpawner.h"

#include "engine/core/Time.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace murk {

void PlatformSpawner::DescribeFields(engine::FieldList<PlatformSpawner>& f) {
    DescribeBaseFields(f);
    f.Add("spawningQuote", &PlatformSpawner::spawningQuote);
    f.Add("comeOutQuote", &PlatformSpawner::comeOutQuote);
    f.Add("landingQuote", &PlatformSpawner::landingQuote);
    f.Add("jumpSpeed", &PlatformSpawner::jumpSpeed);
    f.Add("gravity", &PlatformSpawner::gravity);
    f.Add("spawnTime", &PlatformSpawner::spawnTime);
    f.Add("spawnPauseBeforeComingOut", &PlatformSpawner::spawnPauseBeforeComingOut);
    f.Add("sortingLayerStringAtSpawning", &PlatformSpawner::sortingLayerStringAtSpawning);
    f.Add("sortingLayerStringAtEndingJump", &PlatformSpawner::sortingLayerStringAtEndingJump);
}

engine::Routine PlatformSpawner::RunSpawning(float xAbsPosition, float /*platformTopQuote*/) {
    // The hop's frame is made now, with the rest of the entry, rather than mid-entry.
    engine::Routine jump = JumpAndLand();
    // Off, moved, on again within one frame: the object never shows at its old place.
    _collider->SetEnabled(false);
    _renderer->SetEnabled(false);
    SetToSpawningPosition(xAbsPosition);
    _renderer->SetEnabled(true);
    co_await SpawnToComeOut();
    co_await std::move(jump);
    _collider->SetEnabled(true);
}

void PlatformSpawner::SetToSpawningPosition(float xAbsPosition) {
    _rigidbody->SetPosition({xAbsPosition, spawningQuote});
    Object().GetTransform().SetPosition({xAbsPosition, spawningQuote, 0.0f});
    _renderer->SetSortingLayerName(sortingLayerStringAtSpawning);
}

engine::Routine PlatformSpawner::SpawnToComeOut() {
    _spawningTimeCollector = 0.0f;
    while (_rigidbody->Position().y < comeOutQuote) {
        co_await engine::NextFrame{};
        _spawningTimeCollector += engine::Time::FrameTime();
        // spawnTime 0 divides to infinity, clamped to 1: the rise takes one frame.
        const float f = std::clamp(_spawningTimeCollector / spawnTime, 0.0f, 1.0f);
        const float y = f >= 1.0f ? comeOutQuote : spawningQuote + f * (comeOutQuote - spawningQuote);
        _rigidbody->SetPosition({_rigidbody->Position().x, y});
    }
    co_await engine::WaitSeconds{spawnPauseBeforeComingOut};
}

engine::Routine PlatformSpawner::JumpAndLand() {
    _rigidbody->SetVelocity({_rigidbody->Velocity().x, jumpSpeed});
    bool isFalling = false;
    co_await engine::NextFrame{};
    while (true) {
        const engine::Vec2 v = _rigidbody->Velocity();
        const float vy = v.y + gravity * engine::Time::FrameTime();
        _rigidbody->SetVelocity({v.x, vy});
        const bool falling = vy < 0.0f;
        if (falling != isFalling) _renderer->SetSortingLayerName(sortingLayerStringAtEndingJump);
        isFalling = falling;
        if (falling && _rigidbody->Position().y <= landingQuote) {
            _rigidbody->SetPosition({_rigidbody->Position().x, landingQuote});
            _rigidbody->SetVelocity({v.x, 0.0f});
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace murk
