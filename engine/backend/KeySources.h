// Where the window's keys come from: the keyboard (arrow keys, Enter or Space, Escape, F11) and
// a gamepad, whose shoulders and d-pad stand for the two halves of the screen as the arrow keys
// do, A and Start for Enter, B for Escape. Several things may hold one key at once (the left arrow and the left shoulder of
// two pads): the key is down while any of them holds it and goes up only when the last one
// lets go, so releasing one never releases a key that something else still holds.
#pragma once

#include "engine/platform/Input.h"

#include <SDL.h>

#include <array>
#include <optional>
#include <vector>

namespace engine {

// The engine key a keyboard key stands for, if any.
std::optional<Key> KeyOfKeycode(SDL_Keycode code);
// The engine key a gamepad button stands for, if any: shoulders and d-pad left and right for
// the halves, A and Start for Accept, B for Escape.
std::optional<Key> KeyOfGamepadButton(int button);

// One thing that holds a key down: a keyboard key (device Keyboard, its keycode) or one button
// of one gamepad (its joystick instance id, the button).
struct KeyHolder {
    static constexpr int Keyboard = -1;
    int device = Keyboard;
    int code = 0;
    bool operator==(const KeyHolder&) const = default;
};

class HeldKeys {
public:
    // Append to `out` the key's edge when the merged state changes; a second press by the same
    // holder (auto-repeat) and a release by a holder that was not holding are ignored.
    void Press(Key key, KeyHolder holder, InputFrame& out);
    void Release(Key key, KeyHolder holder, InputFrame& out);
    // Everything a device holds lets go (a gamepad unplugged).
    void ReleaseDevice(int device, InputFrame& out);
    // Everything lets go (the window lost the focus).
    void ReleaseAll(InputFrame& out);
    bool IsHeld(Key key) const;

private:
    static constexpr std::size_t KeyCount = static_cast<std::size_t>(Key::Count);
    std::array<std::vector<KeyHolder>, KeyCount> m_holders;
};

}  // namespace engine
