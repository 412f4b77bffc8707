// A rectangle in its parent's rectangle, in canvas units; the canvas above it (Canvas.h) scales
// canvas units to the window's pixels.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// A rectangle in its parent's rectangle: anchors (0..1 of the parent), pivot (0..1 of itself),
// anchored position and size in canvas units. Where the anchors are apart, the size is added to
// the span between them (0 fills it exactly; -20 leaves a 10-unit margin on each side).
class UIRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};  // canvas units, y up
    Vec2 size{100.0f, 100.0f};

    // Screen-pixel rectangle (x, y of the top-left corner, width, height), including the
    // scale of the object's and its ancestors' transforms (tweens animate that scale).
    struct PixelRect {
        float x = 0, y = 0, w = 0, h = 0;
        bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
        Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    };
    PixelRect ScreenRect() const;
    PixelRect ScreenRectFor(int screenWidth, int screenHeight) const;
};

}  // namespace engine
