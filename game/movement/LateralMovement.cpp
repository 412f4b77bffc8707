// Lateral movement: direction, speed, facing and the wall rule.
#include "game/movement/LateralMovement.h"

#include "engine/core/Random.h"
#include "engine/physics/Body2D.h"
#include "engine/scene/SceneObject.h"
#include "game/helpers/TransformHelper.h"

#include <cmath>

namespace murk {

namespace {
// Keeps a direction and an absolute speed and turns them into the body's horizontal velocity.
// Direction changes pass through SetCurrentDirection, which writes the velocity and then the
// facing, while speed changes go straight to ApplyVelocity. Contacts with wall-tagged objects set
// and clear the flag that ChangeDirection consults. OnCreate has to run first, because the other
// methods use the body and transform it fetches without checking them.
constexpr const char* WallTag = "Wall";
}

void LateralMovement::DescribeFields(engine::FieldList<LateralMovement>& f) {
    f.Add("movementSpeed", &LateralMovement::movementSpeed);
    f.Add("changeDirectionOnWall", &LateralMovement::changeDirectionOnWall);
    f.Requires<engine::Body2D>();
}

void LateralMovement::OnCreate() {
    _rigidBody = GetComponent<engine::Body2D>();
    _rigidBody->SetVelocity({0.0f, 0.0f});
    _transform = &GetTransform();
    // Starting from None means the first Left or Right differs from the current direction, so
    // SetCurrentDirection does write it.
    _currentDirection = Direction::None;
    _currentAbsoluteSpeed = std::fabs(movementSpeed);
}

void LateralMovement::SetCurrentDirection(Direction direction) {
    if (direction == _currentDirection) return;
    _currentDirection = direction;
    ApplyVelocity();
    ChangeTransformFlippingBasedOnDirection();
}

void LateralMovement::InitializeMovement(Direction direction) {
    _isIntoWall = false;
    SetCurrentDirection(direction);
}

void LateralMovement::InitializeMovementRandomly() {
    const int draw = engine::Random::Int(0, 2);
    _isIntoWall = false;
    // A draw of 0 runs left, any other value runs right.
    SetCurrentDirection(draw == 0 ? Direction::Left : Direction::Right);
}

void LateralMovement::ChangeDirection() {
    // With changeDirectionOnWall off, the flag refuses nothing and a turn inside a wall goes
    // through.
    if (_isIntoWall && changeDirectionOnWall) return;
    if (_currentDirection == Direction::Left)
        SetCurrentDirection(Direction::Right);
    else if (_currentDirection == Direction::Right)
        SetCurrentDirection(Direction::Left);
    // From None neither branch runs, yet the event is still raised and carries None.
    _onChangedDirectionEvent.Raise(_currentDirection);
}

void LateralMovement::StopMovement() { SetCurrentDirection(Direction::None); }

void LateralMovement::Stop() { _rigidBody->SetVelocity({0.0f, 0.0f}); }

void LateralMovement::SetCustomAbsoluteSpeed(float newCustomSpeed) {
    _currentAbsoluteSpeed = std::fabs(newCustomSpeed);
    // While the direction is None this only stores the speed; x stays 0 until a direction is set.
    ApplyVelocity();
}

void LateralMovement::ResetSpeedToStartingAbsoluteSpeed() {
    _currentAbsoluteSpeed = std::fabs(movementSpeed);
    ApplyVelocity();
}

void LateralMovement::OnContactBegin(engine::SceneObject& other) {
    if (!other.CompareTag(WallTag)) return;
    // The turn comes before the flag: a first wall turns the element, a second one met while
    // still inside the first is refused by the flag.
    if (changeDirectionOnWall) ChangeDirection();
    _isIntoWall = true;
}

void LateralMovement::OnContactEnd(engine::SceneObject& other) {
    if (!other.CompareTag(WallTag)) return;
    // One flag, not a count: leaving any wall frees the turn.
    _isIntoWall = false;
}

void LateralMovement::ChangeTransformFlippingBasedOnDirection() {
    TransformHelper::FlipXScaleBySign(*_transform, _currentDirection == Direction::Left ? -1 : 1);
}

void LateralMovement::ApplyVelocity() {
    // Starts from the body's present velocity so that y survives: at speed 5 going left, (5, 4)
    // becomes (-5, 4).
    engine::Vec2 velocity = _rigidBody->Velocity();
    switch (_currentDirection) {
        case Direction::None: velocity.x = 0.0f; break;
        case Direction::Left: velocity.x = -_currentAbsoluteSpeed; break;
        case Direction::Right: velocity.x = _currentAbsoluteSpeed; break;
    }
    _rigidBody->SetVelocity(velocity);
}

}  // namespace murk
