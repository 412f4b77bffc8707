// Arrow keys to half-screen presses.
#include "game/player/input/KeyboardPlayerInput.h"

#include "engine/platform/Input.h"

namespace murk {

void KeyboardPlayerInput::OnFrame() {
    ReadKey(engine::Key::Left, InputDirection::Left);
    ReadKey(engine::Key::Right, InputDirection::Right);
}

void KeyboardPlayerInput::ReadKey(engine::Key key, InputDirection direction) {
    if (_onInputDetected.SubscriberCount() == 0) return;
    // One state per key and frame: the frame a key goes down is a press only.
    if (engine::Input::GetKeyDown(key))
        _onInputDetected.Raise(direction, InputState::Started);
    else if (engine::Input::GetKey(key))
        _onInputDetected.Raise(direction, InputState::Continue);
    else if (engine::Input::GetKeyUp(key))
        _onInputDetected.Raise(direction, InputState::Ended);
}

}  // namespace murk
