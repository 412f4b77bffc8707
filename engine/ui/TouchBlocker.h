// A touch blocker over its UIRect: a modal screen on a canvas drawn above another (the
// leaderboard over the menu) carries one, and the buttons of the canvases below it no longer
// take a press that begins inside it. Its own canvas's buttons, and the player's input, are
// not affected: it only answers Blocks() for the buttons.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class TouchBlocker : public Component {
public:
    // True when an active blocker of `under`'s scene, on a canvas that draws above the canvas
    // of `under`, covers the screen point `position` (pixels).
    static bool Blocks(Vec2 position, const Component& under);

    TouchBlocker() = default;
    TouchBlocker(const TouchBlocker&) = delete;
    TouchBlocker& operator=(const TouchBlocker&) = delete;
    ~TouchBlocker() override;

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Forget();
};

}  // namespace engine
