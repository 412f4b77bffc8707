// This tick's input: touches (the mouse's left button and touchscreen fingers both arrive as
// touches) and the keys. Positions are screen pixels, origin top-left.
#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{};
};

// Accept is Enter or Space (a pad's A): it presses the on-screen button that offers itself for
// it, as Escape presses the one that offers itself for going back.
enum class Key { Left = 0, Right = 1, Escape = 2, F11 = 3, Accept = 4, Count = 5 };

// What a backend gathers between two ticks: raw finger events and key edges.
struct InputFrame {
    struct FingerEvent {
        enum class Kind { Down, Move, Up, Cancel } kind;
        int fingerId;
        Vec2 position;
    };
    std::vector<FingerEvent> fingers;
    struct KeyEvent {
        Key key;
        bool down;
    };
    std::vector<KeyEvent> keys;
};

class Input {
public:
    static int TouchCount();
    static const Touch& GetTouch(int index);
    static bool GetKeyDown(Key key);  // went down this tick
    static bool GetKey(Key key);      // held
    static bool GetKeyUp(Key key);    // went up this tick
    // Went down this tick and nobody took it yet: one press acts once, so the Enter that
    // presses Play does not also press the button of the panel Play opens in the same tick.
    static bool TakeKeyDown(Key key);

    // Step 1 of a tick: turns the frame's raw events into this tick's touches and key states.
    // Ended and canceled touches are reported for one tick, then dropped.
    static void Sample(const InputFrame& frame);
    static void Clear();
};

}  // namespace engine
