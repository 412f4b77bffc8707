// The player character's behaviour: play, die, the air speed, and its contacts.
#include "game/character/MainCharacterBehaviour.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "game/elements/ICollectible.h"
#include "game/elements/IObstacle.h"
#include "game/movement/JumpMovement.h"
#include "game/movement/LateralMovement.h"

namespace murk {

namespace {
constexpr const char* CollectibleTag = "Collectible";
constexpr const char* ObstacleTag = "Obstacle";
}  // namespace

// OnCreate fetches the components required here, and the other methods then use those pointers
// without a null check.
void MainCharacterBehaviour::DescribeFields(engine::FieldList<MainCharacterBehaviour>& f) {
    f.Add("lateralSpeedWhileJumping", &MainCharacterBehaviour::lateralSpeedWhileJumping);
    f.Requires<engine::Collider2D>("a collider (BoxCollider or CircleCollider)");
    f.Requires<LateralMovement>();
    f.Requires<JumpMovement>();
    f.Requires<engine::Animator>();
}

void MainCharacterBehaviour::OnCreate() {
    _collider = GetComponent<engine::Collider2D>();
    // Movement() may already have filled this pointer, so the lookup runs only when it is still
    // null.
    if (!_lateralMovement) _lateralMovement = GetComponent<LateralMovement>();
    _jumpMovement = GetComponent<JumpMovement>();
    _animator = GetComponent<engine::Animator>();
    _jumpMovement->OnJumpStateChanged().Subscribe(this, &MainCharacterBehaviour::OnJumpStateChanged);
    // Taken once, at creation: Play(true) returns here however far the character has run since.
    // Only x and y are kept, and Play puts z back to 0.
    _startingPosition = GetTransform().Position().XY();
}

void MainCharacterBehaviour::OnDestroy() {
    // Must name the same object and method as the Subscribe in OnCreate, and relies on the jump
    // pointer stored there.
    _jumpMovement->OnJumpStateChanged().Unsubscribe(this, &MainCharacterBehaviour::OnJumpStateChanged);
}

LateralMovement& MainCharacterBehaviour::Movement() {
    if (!_lateralMovement) _lateralMovement = GetComponent<LateralMovement>();
    return *_lateralMovement;
}

// Uses the stored pointers directly, not Movement(), so OnCreate must have run first.
void MainCharacterBehaviour::Play(bool resetPosition) {
    if (resetPosition) GetTransform().SetPosition({_startingPosition.x, _startingPosition.y, 0.0f});
    _lateralMovement->InitializeMovement(Direction::Right);
    _collider->SetEnabled(true);
    _isDead = false;
    _animator->SetTrigger(SpawnAnimation);
    // Stays true from the first Play on: Die does not clear it, while the spawn and die triggers
    // are set anew each time.
    _animator->SetBool(HasStartedAnimation, true);
}

void MainCharacterBehaviour::Die() {
    _lateralMovement->StopMovement();
    _collider->SetEnabled(false);
    _isDead = true;
    _animator->SetTrigger(DieAnimation);
}

void MainCharacterBehaviour::ChangeDirection() { _lateralMovement->ChangeDirection(); }

void MainCharacterBehaviour::Jump() { _jumpMovement->Jump(); }

// The designer speed is read at each take-off, so a changed value applies from the next jump.
// Landing goes back to the movement's own starting speed.
void MainCharacterBehaviour::OnJumpStateChanged(bool isJumping) {
    _animator->SetBool(IsJumpingAnimation, isJumping);
    if (isJumping)
        _lateralMovement->SetCustomAbsoluteSpeed(lateralSpeedWhileJumping);
    else
        _lateralMovement->ResetSpeedToStartingAbsoluteSpeed();
}

// The tag picks the branch and the interface lookup confirms it: an object with the tag but
// without the interface is ignored.
void MainCharacterBehaviour::OnContactBegin(engine::SceneObject& other) {
    // Walls are the lateral movement's business.
    if (other.CompareTag(CollectibleTag)) {
        if (auto* collectible = other.GetComponent<ICollectible>()) OnCollectibleCollected(*collectible);
    } else if (other.CompareTag(ObstacleTag)) {
        if (auto* obstacle = other.GetComponent<IObstacle>()) OnObstacleCollided(*obstacle);
    }
}

void MainCharacterBehaviour::OnCollectibleCollected(ICollectible& collectible) {
    // The collectible reacts first (it switches its collider off and starts to leave), and only
    // then do the rules count it.
    collectible.OnCollected();
    _onCollectibleCollectedEvent.Raise(&collectible);
}

void MainCharacterBehaviour::OnObstacleCollided(IObstacle& obstacle) {
    // Copied: the obstacle may be gone by the time the rules are done with the name.
    const std::string obstacleName = obstacle.ObstacleName();
    obstacle.OnCharacterCollided();
    // The name is passed by reference to a local that ends with this method, so a listener that
    // keeps it must copy it.
    _onObstacleCollidedEvent.Raise(obstacleName);
}

}  // namespace murk
