// The input-file player.
#include "app/InputPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"

namespace murk {

namespace {

using engine::InputFrame;

// Times in a file are written to 4 decimals; a tick that a recorded time names must still count
// as "at or after" it, though the written time may be a hair above the tick's exact time.
constexpr double TimeSlack = 1e-4;

// Searches depth first, each object before its children. A destroyed object is passed over with
// its whole subtree, while an inactive one that is not wanted still has its children searched.
engine::SceneObject* FindIn(const std::vector<engine::SceneObject*>& objects, const std::string& name, bool activeOnly) {
    for (engine::SceneObject* object : objects) {
        if (object->IsDestroyed()) continue;
        if (object->Name() == name && (!activeOnly || object->ActiveInHierarchy())) return object;
        if (engine::SceneObject* found = FindIn(object->Children(), name, activeOnly)) return found;
    }
    return nullptr;
}

}  // namespace

// The events must be in time order, as InputScript::Parse guarantees: Apply walks them with one
// index and stops at the first that is not yet due.
InputPlayer::InputPlayer(std::vector<InputEvent> events) : m_events(std::move(events)) {}

// Two full passes, so an active object late in the tree wins over an inactive one of the same name
// before it. The second pass lets an inactive object still be found.
engine::SceneObject* InputPlayer::FindObject(const engine::Scene& scene, const std::string& name) {
    if (name.find('/') != std::string::npos) return scene.Find(name);
    if (engine::SceneObject* active = FindIn(scene.Roots(), name, true)) return active;
    return FindIn(scene.Roots(), name, false);
}

// A UI rectangle is already in screen pixels, so it needs no camera. When this returns false,
// `point` is left as it was.
bool InputPlayer::ScreenPointOf(const engine::SceneObject& object, engine::Vec2& point) {
    if (const auto* rect = object.GetComponent<engine::UIRect>()) {
        point = rect->ScreenRect().Center();
        return true;
    }
    if (const engine::Camera* camera = engine::Camera::Main()) {
        point = camera->WorldToScreen(object.GetTransform().Position().XY());
        return true;
    }
    return false;
}

// A tap spans two ticks: ApplyEvent presses it in one call and queues its release, which the next
// call delivers ahead of that tick's own events.
void InputPlayer::Apply(InputFrame& frame, const engine::Scene& scene) {
    for (const Release& release : m_releases)
        frame.fingers.push_back({InputFrame::FingerEvent::Kind::Up, release.finger, release.position});
    // Must come before the events are applied, since new taps add to this list and their releases
    // belong to the next tick.
    m_releases.clear();

    // The tick about to run is one past the current count. At 1/60 s a frame, tick 0 gives
    // 0.016667; an event written as 0.0167 is slightly later, but within TimeSlack, so it still
    // lands here.
    const double tickTime = static_cast<double>(engine::Time::Tick() + 1) * engine::Time::FrameTime();
    while (m_next < m_events.size() && m_events[m_next].time <= tickTime + TimeSlack) {
        ApplyEvent(m_events[m_next], frame, scene);
        ++m_next;
    }
}

// Turns one event into frame input. A tap that finds no target logs an error and adds nothing;
// Apply moves past it all the same, so it is not tried again.
void InputPlayer::ApplyEvent(const InputEvent& event, InputFrame& frame, const engine::Scene& scene) {
    using Kind = InputFrame::FingerEvent::Kind;
    // The middle of the chosen half at the current screen size: on 800 by 600, left is (200, 300)
    // and right is (600, 300).
    const auto half = [](InputSide side) {
        const float w = static_cast<float>(engine::Screen::Width());
        const float h = static_cast<float>(engine::Screen::Height());
        return engine::Vec2{side == InputSide::Left ? w * 0.25f : w * 0.75f, h * 0.5f};
    };
    // Each side keeps one fixed finger number, so an "up" ends the finger its "down" began.
    const auto halfFinger = [](InputSide side) { return side == InputSide::Left ? LeftFinger : RightFinger; };

    switch (event.kind) {
        case InputEvent::Kind::Tap: {
            engine::SceneObject* object = FindObject(scene, event.target);
            engine::Vec2 point{};
            if (!object) {
                engine::Log::Error("input: line {}: tap: there is no object \"{}\" in the scene", event.line, event.target);
                return;
            }
            if (!ScreenPointOf(*object, point)) {
                engine::Log::Error("input: line {}: tap: \"{}\" has no UI rectangle and there is no camera", event.line,
                                   event.target);
                return;
            }
            const int finger = m_nextTapFinger;
            // Numbers run from 1010 to 1099 and then start over, so taps due in the same tick are
            // separate fingers.
            m_nextTapFinger = m_nextTapFinger >= FirstTapFinger + 89 ? FirstTapFinger : m_nextTapFinger + 1;
            frame.fingers.push_back({Kind::Down, finger, point});
            // The release keeps the pressed point, even if the object has moved or gone by the
            // next tick.
            m_releases.push_back({finger, point});
            return;
        }
        case InputEvent::Kind::Down: frame.fingers.push_back({Kind::Down, halfFinger(event.side), half(event.side)}); return;
        case InputEvent::Kind::Up: frame.fingers.push_back({Kind::Up, halfFinger(event.side), half(event.side)}); return;
        case InputEvent::Kind::TouchBegin: frame.fingers.push_back({Kind::Down, event.finger, event.position}); return;
        case InputEvent::Kind::TouchMove: frame.fingers.push_back({Kind::Move, event.finger, event.position}); return;
        case InputEvent::Kind::TouchEnd: frame.fingers.push_back({Kind::Up, event.finger, event.position}); return;
        case InputEvent::Kind::TouchCancel: frame.fingers.push_back({Kind::Cancel, event.finger, event.position}); return;
        case InputEvent::Kind::KeyDown: frame.keys.push_back({event.key, true}); return;
        case InputEvent::Kind::KeyUp: frame.keys.push_back({event.key, false}); return;
        case InputEvent::Kind::Screen:
            if (m_resize)
                m_resize(event.width, event.height);
            else
                engine::Screen::SetSize(event.width, event.height);
            return;
    }
}

}  // namespace murk
