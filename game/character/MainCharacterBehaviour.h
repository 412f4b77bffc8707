// The player character: joins its lateral movement and its jump, drives its animation
// parameters, runs slower sideways in the air, and turns its contacts with collectibles and
// obstacles into events. It decides nothing about score or death: the player's rules listen to
// its events and call Play, Die, ChangeDirection and Jump.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/data/Fields.h"
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class Collider2D;
}

namespace murk {

class ICollectible;
class IObstacle;
class JumpMovement;
class LateralMovement;

class MainCharacterBehaviour : public engine::Component {
public:
    // Designer field: sideways speed while a jump runs (its absolute value counts).
    float lateralSpeedWhileJumping = 3.0f;

    static void DescribeFields(engine::FieldList<MainCharacterBehaviour>& f);

    inline static const int IsJumpingAnimation = engine::Animator::StringToHash("IsJumping");
    inline static const int HasStartedAnimation = engine::Animator::StringToHash("HasStarted");
    inline static const int DieAnimation = engine::Animator::StringToHash("Die");
    inline static const int SpawnAnimation = engine::Animator::StringToHash("Spawn");

    // True for a new game (back to the start position), false for a continue (where it died).
    // Either way it runs right, alive, with its contacts on.
    void Play(bool resetPosition);
    // Stops sideways at once and switches the collider off, so nothing counts until the next
    // Play. A jump in progress still comes down to its take-off height.
    void Die();
    void ChangeDirection();
    void Jump();

    bool IsDead() const { return _isDead; }
    // Fetched on first use when read before the character's own creation step (the player's
    // rules subscribe to it while the scene is still being created).
    LateralMovement& Movement();

    engine::Event<ICollectible*>& OnCollectibleCollectedEvent() { return _onCollectibleCollectedEvent; }
    engine::Event<const std::string&>& OnObstacleCollidedEvent() { return _onObstacleCollidedEvent; }

    engine::Vec2 StartingPosition() const { return _startingPosition; }

    void OnCreate() override;
    void OnDestroy() override;
    void OnContactBegin(engine::SceneObject& other) override;

private:
    void OnJumpStateChanged(bool isJumping);
    void OnCollectibleCollected(ICollectible& collectible);
    void OnObstacleCollided(IObstacle& obstacle);

    engine::Collider2D* _collider = nullptr;
    LateralMovement* _lateralMovement = nullptr;
    JumpMovement* _jumpMovement = nullptr;
    engine::Animator* _animator = nullptr;
    engine::Vec2 _startingPosition{};
    bool _isDead = false;
    engine::Event<ICollectible*> _onCollectibleCollectedEvent;
    engine::Event<const std::string&> _onObstacleCollidedEvent;
};

}  // namespace murk
