// Runs an element left or right at a constant speed through its body's horizontal velocity,
// faces it the way it goes, and (if so set) turns it around at walls. There is no per-frame
// work: the velocity is written only when the direction or the speed changes, and the vertical
// velocity is always carried over so a jump on the same body goes on undisturbed.
#pragma once

#include "engine/core/Event.h"
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "game/movement/IStoppable.h"

namespace engine {
class Body2D;
}

namespace murk {

// The values are fixed: the player's rules compare them with the screen halves.
enum class Direction { None = 0, Left = 1, Right = 2 };

class LateralMovement : public engine::Component, public IStoppable {
public:
    using Direction = murk::Direction;

    // Designer fields.
    float movementSpeed = 5.0f;  // only its absolute value counts
    bool changeDirectionOnWall = true;

    static void DescribeFields(engine::FieldList<LateralMovement>& f);

    Direction CurrentDirection() const { return _currentDirection; }
    // Setting the direction it already has writes nothing at all; no event either way.
    void SetCurrentDirection(Direction direction);

    void InitializeMovement(Direction direction);
    void InitializeMovementRandomly();
    // Turns around unless it is inside a wall that turns it (so it cannot be turned back into
    // the wall it is leaving); raises OnChangedDirectionEvent on every call that is not refused.
    void ChangeDirection();
    void StopMovement();
    // IStoppable: the body stands still, but direction and speed are kept, so the next speed
    // or direction write sets it going again the way it went.
    void Stop() override;
    void SetCustomAbsoluteSpeed(float newCustomSpeed);
    void ResetSpeedToStartingAbsoluteSpeed();

    engine::Event<Direction>& OnChangedDirectionEvent() { return _onChangedDirectionEvent; }

    float CurrentAbsoluteSpeed() const { return _currentAbsoluteSpeed; }
    bool IsIntoWall() const { return _isIntoWall; }

    void OnCreate() override;
    void OnContactBegin(engine::SceneObject& other) override;
    void OnContactEnd(engine::SceneObject& other) override;

private:
    void ChangeTransformFlippingBasedOnDirection();
    void ApplyVelocity();

    engine::Body2D* _rigidBody = nullptr;
    engine::Transform* _transform = nullptr;
    Direction _currentDirection = Direction::None;
    float _currentAbsoluteSpeed = 5.0f;
    bool _isIntoWall = false;
    engine::Event<Direction> _onChangedDirectionEvent;
};

}  // namespace murk
