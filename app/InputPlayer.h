// Plays an input file into the loop: in the Application's input hook, each event goes into the
// frame of the first tick at or after its time, as the finger and key events a backend would
// have gathered. Taps find their object by name when they are due, so they press wherever the
// object is at that moment.
#pragma once

#include "app/InputScript.h"
#include "engine/platform/Input.h"

#include <functional>
#include <vector>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace murk {

class InputPlayer {
public:
    explicit InputPlayer(std::vector<InputEvent> events);

    // What a "screen" event does: the backend takes the size (a headless screen follows it).
    // Unset, the game alone is told (engine::Screen).
    using Resize = std::function<void(int width, int height)>;
    void SetResize(Resize resize) { m_resize = std::move(resize); }

    // Adds the events due at the tick about to run (the hook runs before the tick advances time).
    void Apply(engine::InputFrame& frame, const engine::Scene& scene);
    bool Finished() const { return m_next >= m_events.size() && m_releases.empty(); }

    // The fingers the file's own events use, apart from raw touch events' own numbers.
    static constexpr int LeftFinger = 1001;
    static constexpr int RightFinger = 1002;
    static constexpr int FirstTapFinger = 1010;

    // An object by name anywhere in the scene (an active one first), or by "Parent/Child" path.
    static engine::SceneObject* FindObject(const engine::Scene& scene, const std::string& name);
    // Where a finger tapping that object lands: its UI rectangle's centre, else its position
    // through the main camera. False when it has neither.
    static bool ScreenPointOf(const engine::SceneObject& object, engine::Vec2& point);

private:
    void ApplyEvent(const InputEvent& event, engine::InputFrame& frame, const engine::Scene& scene);

    struct Release {
        int finger;
        engine::Vec2 position;
    };
    std::vector<InputEvent> m_events;
    std::size_t m_next = 0;
    std::vector<Release> m_releases;  // taps pressed last tick
    int m_nextTapFinger = FirstTapFinger;
    Resize m_resize;
};

}  // namespace murk
