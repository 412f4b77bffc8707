// Input files: one event a line, "TIME EVENT ARGS", TIME in seconds of game time; "#" starts
// a comment. The events:
//   tap NAME                                        a finger pressed at the centre of the scene
//                                                   object NAME, released one tick later
//   down left|right, up left|right                  a finger pressed or lifted on the middle of
//                                                   that half of the screen
//   touch-begin|touch-move|touch-end|touch-cancel FINGER X Y    raw, in pixels
//   key-down|key-up left|right|accept|escape        the arrow keys, Enter (or Space) and Escape
// The same form is what --record writes.
#pragma once

#include "engine/core/Math.h"
#include "engine/platform/Input.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace murk {

enum class InputSide { Left = 0, Right = 1 };

struct InputEvent {
    enum class Kind { Tap, Down, Up, TouchBegin, TouchMove, TouchEnd, TouchCancel, KeyDown, KeyUp };
    double time = 0.0;
    Kind kind = Kind::Tap;
    std::string target;  // tap: the object's name (or path)
    InputSide side = InputSide::Left;     // down, up
    engine::Key key = engine::Key::Left;  // key-down, key-up
    int finger = 0;
    engine::Vec2 position{};
    int line = 0;
};

// "input.txt:3: expected left or right, found \"middle\"".
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InputScript {
public:
    // fileName only names the file in errors.
    static InputScript Parse(std::string_view text, const std::string& fileName);
    static InputScript Load(const std::string& path);

    const std::vector<InputEvent>& Events() const { return m_events; }

    // One line (without the newline) that Parse reads back as the same event.
    static std::string Format(const InputEvent& event);
    // The word of a key in the file, or null for a key the file has no word for.
    static const char* KeyWordOf(engine::Key key);

private:
    std::vector<InputEvent> m_events;
};

}  // namespace murk
