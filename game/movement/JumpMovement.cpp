// The jump routine: rise at a held speed, fall by the component's gravity, land on the take-off
// height.
#include "game/movement/JumpMovement.h"

#include "engine/core/Time.h"
#include "engine/physics/Body2D.h"
#include "engine/scene/SceneObject.h"

namespace murk {

void JumpMovement::DescribeFields(engine::FieldList<JumpMovement>& f) {
    f.Add("gravity", &JumpMovement::gravity);
    f.Add("startingJumpSpeed", &JumpMovement::startingJumpSpeed);
    f.Add("jumpSpeedUnchangedTime", &JumpMovement::jumpSpeedUnchangedTime);
    f.Requires<engine::Body2D>();
}

void JumpMovement::OnCreate() {
    _transform = &GetTransform();
    _rigidbody = GetComponent<engine::Body2D>();
}

void JumpMovement::Jump() {
    if (_currentJumpRoutine.IsRunning()) return;
    _currentJumpRoutine = StartRoutine(ExecuteJump());
}

engine::Routine JumpMovement::ExecuteJump() {
    _onJumpStateChanged.Raise(true);
    _landingQuote = _transform->Position().y;
    SetCurrentYSpeed(startingJumpSpeed);

    co_await engine::WaitSeconds{jumpSpeedUnchangedTime};
    co_await engine::NextFrame{};
    // The speed is read back from the body each frame, so whatever else changed it is carried.
    SetCurrentYSpeed(CurrentYSpeed() + gravity * engine::Time::FrameTime());
    while (CurrentYSpeed() > 0.0f || _transform->Position().y > _landingQuote) {
        co_await engine::NextFrame{};
        SetCurrentYSpeed(CurrentYSpeed() + gravity * engine::Time::FrameTime());
    }

    SetCurrentYSpeed(0.0f);
    const engine::Vec3 position = _transform->Position();
    _transform->SetPosition({position.x, _landingQuote, position.z});
    // Released before the event: a handler that jumps again starts a new jump from here.
    _currentJumpRoutine.Reset();
    _onJumpStateChanged.Raise(false);
}

float JumpMovement::CurrentYSpeed() const { return _rigidbody->Velocity().y; }

void JumpMovement::SetCurrentYSpeed(float speed) {
    _rigidbody->SetVelocity({_rigidbody->Velocity().x, speed});
}

}  // namespace murk
