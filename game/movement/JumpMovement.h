// Makes an element hop: a take-off speed held for a moment, then the component's own gravity
// frame by frame until the element is back at its take-off height, where it is put exactly on
// that height. Only the vertical velocity is written, so sideways movement goes on through the
// jump. The engine's gravity plays no part: the body must be kinematic (or have no gravity).
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"

namespace engine {
class Body2D;
}

namespace murk {

class JumpMovement : public engine::Component {
public:
    // Designer fields.
    float gravity = -9.8f;              // during the fall phase; must be negative
    float startingJumpSpeed = 4.0f;     // at take-off, up is positive
    float jumpSpeedUnchangedTime = 0.2f;  // seconds the take-off speed is held

    static void DescribeFields(engine::FieldList<JumpMovement>& f);

    // Ignored while a jump runs.
    void Jump();
    bool IsJumping() const { return _currentJumpRoutine.IsRunning(); }
    // True at take-off (before the take-off speed is set), false at landing (after the jump
    // has been released, so a handler may jump again at once).
    engine::Event<bool>& OnJumpStateChanged() { return _onJumpStateChanged; }

    float LandingQuote() const { return _landingQuote; }

    void OnCreate() override;

private:
    engine::Routine ExecuteJump();
    float CurrentYSpeed() const;
    void SetCurrentYSpeed(float speed);

    engine::Body2D* _rigidbody = nullptr;
    engine::Transform* _transform = nullptr;
    float _landingQuote = 0.0f;
    engine::RoutineHandle _currentJumpRoutine;
    engine::Event<bool> _onJumpStateChanged;
};

}  // namespace murk
