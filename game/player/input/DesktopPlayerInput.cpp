// Touches and arrow keys behind one input, one owner per half.
#include "game/player/input/DesktopPlayerInput.h"

#include "engine/scene/SceneObject.h"
#include "game/player/input/KeyboardPlayerInput.h"
#include "game/player/input/TouchPlayerInput.h"

namespace murk {

void DesktopPlayerInput::DescribeFields(engine::FieldList<DesktopPlayerInput>& f) {
    f.Requires<TouchPlayerInput>();
    f.Requires<KeyboardPlayerInput>();
}

void DesktopPlayerInput::OnCreate() {
    _touch = GetComponent<TouchPlayerInput>();
    _keyboard = GetComponent<KeyboardPlayerInput>();
    // The event carries only direction and state, so each source gets its own handler, which adds
    // the source's tag.
    _subscriptions = {_touch->OnInputDetected().Connect(this, &DesktopPlayerInput::OnTouchInput),
                      _keyboard->OnInputDetected().Connect(this, &DesktopPlayerInput::OnKeyboardInput)};
}

void DesktopPlayerInput::OnDestroy() {
    for (engine::Connection& c : _subscriptions) c.Disconnect();
}

void DesktopPlayerInput::OnTouchInput(InputDirection direction, InputState state) {
    Arbitrate(Source::Touch, direction, state);
}

void DesktopPlayerInput::OnKeyboardInput(InputDirection direction, InputState state) {
    Arbitrate(Source::Keyboard, direction, state);
}

// Only a Started claims a half. If a finger owns Left (slot 0) and the left key goes down, the key
// is dropped; once the finger lifts, the key's remaining Continue and Ended are dropped too, until
// it is pressed anew.
void DesktopPlayerInput::Arbitrate(Source source, InputDirection direction, InputState state) {
    std::optional<Source>& owner = _halfOwner[static_cast<std::size_t>(direction)];
    switch (state) {
        case InputState::Started:
            if (owner) return;
            owner = source;
            break;
        case InputState::Continue:
            // An empty owner compares unequal to either source, so a hold on an unowned half also
            // stops here.
            if (owner != source) return;
            break;
        case InputState::Ended:
            if (owner != source) return;
            // Freed before the raise below, so subscribers hear Ended with the half already open
            // to either source.
            owner.reset();
            break;
    }
    _onInputDetected.Raise(direction, state);
}

}  // namespace murk
