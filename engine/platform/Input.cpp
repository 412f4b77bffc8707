// Input sampling: raw finger and key events of one frame become this tick's touches and key
// states. A finger or key gets at most one edge (press or release) per tick: an event that
// would overwrite an edge already reported this tick waits for the next tick, so a press and
// a release inside one frame still read as a press this tick and a release the next (a quick
// tap is never lost, and readers that look only at one phase per tick still see both).
#include "engine/platform/Input.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

using FingerEvent = InputFrame::FingerEvent;
using KeyEvent = InputFrame::KeyEvent;

struct TouchState {
    Touch touch;
    bool edgeThisTick = false;  // began, ended or was canceled this tick
};

constexpr std::size_t KeyCount = static_cast<std::size_t>(Key::Count);

struct InputState {
    std::vector<TouchState> touches;
    std::vector<FingerEvent> deferredFingers;  // for the next tick, in arrival order
    std::vector<FingerEvent> applying;         // scratch: last tick's deferred events
    std::array<bool, KeyCount> held{};
    std::array<bool, KeyCount> down{};
    std::array<bool, KeyCount> up{};
    std::array<bool, KeyCount> taken{};
    std::vector<KeyEvent> deferredKeys;
    std::vector<KeyEvent> applyingKeys;
};

InputState& State() {
    static InputState state;
    return state;
}

bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

void ApplyFinger(InputState& s, const FingerEvent& e) {
    // Once one event of a finger waits, every later one waits too, so their order holds.
    const bool fingerWaits = std::any_of(s.deferredFingers.begin(), s.deferredFingers.end(),
                                         [&](const FingerEvent& d) { return d.fingerId == e.fingerId; });
    if (fingerWaits) {
        s.deferredFingers.push_back(e);
        return;
    }
    auto it = std::find_if(s.touches.begin(), s.touches.end(),
                           [&](const TouchState& t) { return t.touch.fingerId == e.fingerId; });
    if (it == s.touches.end()) {
        // Moves and releases of a finger we never saw pressed carry nothing to report.
        if (e.kind == FingerEvent::Kind::Down)
            s.touches.push_back({Touch{e.fingerId, TouchPhase::Began, e.position}, true});
        return;
    }
    Touch& touch = it->touch;
    if (IsOver(touch.phase)) {
        // The finger was released this tick; whatever follows belongs to a later press.
        s.deferredFingers.push_back(e);
        return;
    }
    switch (e.kind) {
        case FingerEvent::Kind::Down:
            // A second press without a release (a lost event): keep following the finger.
            touch.position = e.position;
            if (!it->edgeThisTick) touch.phase = TouchPhase::Moved;
            break;
        case FingerEvent::Kind::Move:
            touch.position = e.position;
            if (touch.phase != TouchPhase::Began) touch.phase = TouchPhase::Moved;
            break;
        case FingerEvent::Kind::Up:
        case FingerEvent::Kind::Cancel:
            if (it->edgeThisTick) {  // pressed this tick: report the press first
                s.deferredFingers.push_back(e);
                return;
            }
            touch.phase = e.kind == FingerEvent::Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            touch.position = e.position;
            it->edgeThisTick = true;
            break;
    }
}

void ApplyKey(InputState& s, std::array<bool, KeyCount>& edge, const KeyEvent& e) {
    const std::size_t k = static_cast<std::size_t>(e.key);
    if (k >= KeyCount) return;
    const bool keyWaits = std::any_of(s.deferredKeys.begin(), s.deferredKeys.end(),
                                      [&](const KeyEvent& d) { return d.key == e.key; });
    if (keyWaits || (edge[k] && s.held[k] != e.down)) {
        s.deferredKeys.push_back(e);
        return;
    }
    if (s.held[k] == e.down) return;  // key repeat, or a release of a key never pressed
    s.held[k] = e.down;
    (e.down ? s.down : s.up)[k] = true;
    edge[k] = true;
}

}  // namespace

int Input::TouchCount() { return static_cast<int>(State().touches.size()); }

const Touch& Input::GetTouch(int index) {
    const auto& touches = State().touches;
    if (index < 0 || static_cast<std::size_t>(index) >= touches.size())
        throw std::out_of_range("touch index " + std::to_string(index) + " out of range (" +
                                std::to_string(touches.size()) + " touches)");
    return touches[static_cast<std::size_t>(index)].touch;
}

bool Input::GetKeyDown(Key key) {
    const auto k = static_cast<std::size_t>(key);
    return k < KeyCount && State().down[k];
}

bool Input::TakeKeyDown(Key key) {
    const auto k = static_cast<std::size_t>(key);
    InputState& s = State();
    if (k >= KeyCount || !s.down[k] || s.taken[k]) return false;
    s.taken[k] = true;
    return true;
}

bool Input::GetKey(Key key) {
    const auto k = static_cast<std::size_t>(key);
    return k < KeyCount && State().held[k];
}

bool Input::GetKeyUp(Key key) {
    const auto k = static_cast<std::size_t>(key);
    return k < KeyCount && State().up[k];
}

void Input::Sample(const InputFrame& frame) {
    InputState& s = State();

    std::erase_if(s.touches, [](const TouchState& t) { return IsOver(t.touch.phase); });
    for (TouchState& t : s.touches) {
        t.touch.phase = TouchPhase::Stationary;
        t.edgeThisTick = false;
    }
    s.applying.swap(s.deferredFingers);
    s.deferredFingers.clear();
    for (const FingerEvent& e : s.applying) ApplyFinger(s, e);
    for (const FingerEvent& e : frame.fingers) ApplyFinger(s, e);
    s.applying.clear();

    s.down.fill(false);
    s.up.fill(false);
    s.taken.fill(false);
    std::array<bool, KeyCount> edge{};
    s.applyingKeys.swap(s.deferredKeys);
    s.deferredKeys.clear();
    for (const KeyEvent& e : s.applyingKeys) ApplyKey(s, edge, e);
    for (const KeyEvent& e : frame.keys) ApplyKey(s, edge, e);
    s.applyingKeys.clear();
}

void Input::Clear() {
    InputState& s = State();
    s.touches.clear();
    s.deferredFingers.clear();
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.taken.fill(false);
    s.deferredKeys.clear();
}

}  // namespace engine
