// Touches to half-screen presses.
#include "game/player/input/TouchPlayerInput.h"

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

namespace murk {

void TouchPlayerInput::OnCreate() {
    _halfScreenWidth = static_cast<float>(engine::Screen::Width()) * 0.5f;
    _screenSizeChanged = engine::Screen::OnSizeChanged().Connect(this, &TouchPlayerInput::OnScreenSizeChanged);
}

// The screen's event lives for the whole process, this source only as long as its object.
void TouchPlayerInput::OnDestroy() { _screenSizeChanged.Disconnect(); }

// Only the middle moves: the slots hold finger ids, so a finger that began on one half keeps
// it however far the new middle passes it.
void TouchPlayerInput::OnScreenSizeChanged(int width, int /*height*/) {
    _halfScreenWidth = static_cast<float>(width) * 0.5f;
}

void TouchPlayerInput::OnFrame() {
    if (engine::Input::TouchCount() == 0) return;
    // The count is read again after every touch: a handler may be the reason it changes.
    for (int i = 0; i < engine::Input::TouchCount(); ++i) {
        const engine::Touch& touch = engine::Input::GetTouch(i);
        const int fingerId = touch.fingerId;
        const engine::TouchPhase phase = touch.phase;
        const float x = touch.position.x;
        const bool ownsLeft = _leftFingerIndex == fingerId;
        const bool ownsRight = !ownsLeft && _rightFingerIndex == fingerId;

        switch (phase) {
            case engine::TouchPhase::Began:
                // The middle itself belongs to the right half.
                if (x < _halfScreenWidth) {
                    if (!_leftFingerIndex) {
                        _leftFingerIndex = fingerId;
                        Raise(InputDirection::Left, InputState::Started);
                    }
                } else if (!_rightFingerIndex) {
                    _rightFingerIndex = fingerId;
                    Raise(InputDirection::Right, InputState::Started);
                }
                break;
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary:
                if (ownsLeft)
                    Raise(InputDirection::Left, InputState::Continue);
                else if (ownsRight)
                    Raise(InputDirection::Right, InputState::Continue);
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                // The half is freed whether or not anyone listens.
                if (ownsLeft) {
                    Raise(InputDirection::Left, InputState::Ended);
                    _leftFingerIndex.reset();
                } else if (ownsRight) {
                    Raise(InputDirection::Right, InputState::Ended);
                    _rightFingerIndex.reset();
                }
                break;
        }
    }
}

void TouchPlayerInput::Raise(InputDirection direction, InputState state) {
    if (_onInputDetected.SubscriberCount() == 0) return;
    _onInputDetected.Raise(direction, state);
}

}  // namespace murk
