// UI layout shared by UIRect::ScreenRect and the frame builder: each level of a UI tree gets
// its unscaled rectangle in screen pixels, laid out in its parent's unscaled rectangle, and a
// per-axis affine map (offset + p * scale) that applies the local scales of it and its
// ancestors, each about its own pivot. The builder walks down keeping one frame per level,
// so a deep tree costs one step per object instead of a walk to the canvas per widget.
#pragma once

#include "engine/ui/Canvas.h"

namespace engine {

class SceneObject;

struct UIFrame {
    UIRect::PixelRect rect;  // unscaled layout rectangle (pixels, origin top-left, y down)
    float offsetX = 0, offsetY = 0;
    float scaleX = 1, scaleY = 1;
    float scaleFactor = 1;  // canvas units -> pixels

    Vec2 Map(Vec2 p) const { return {offsetX + p.x * scaleX, offsetY + p.y * scaleY}; }
    // The laid-out rectangle after the scales (normalised if a scale is negative).
    UIRect::PixelRect Mapped() const;
};

// The whole screen, for a canvas.
UIFrame CanvasFrame(const Canvas& canvas, int screenWidth, int screenHeight);
// The frame of `object` inside its parent's frame: laid out by its UIRect if it has one (else
// it keeps the parent's rectangle), then scaled by its local scale.
UIFrame ChildFrame(const UIFrame& parent, const SceneObject& object);
UIFrame ChildFrame(const UIFrame& parent, const SceneObject& object, const UIRect* rect);

}  // namespace engine
