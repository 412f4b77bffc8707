// Canvas scaling (a log blend of the width and height ratios, so a 0.5 match halves the
// difference in octaves rather than in pixels) and UIRect's screen rectangle.
#include "engine/ui/Canvas.h"

#include "engine/core/PortableMath.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UILayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::ScaleFactorFor(int screenWidth, int screenHeight) const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenWidth <= 0 || screenHeight <= 0)
        return 1.0f;
    const float widthRatio = static_cast<float>(screenWidth) / referenceResolution.x;
    const float heightRatio = static_cast<float>(screenHeight) / referenceResolution.y;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // The ends are the ratios themselves, exactly; in between, our own log and exp, since where
    // a button lies decides what a recorded touch presses, on every build alike.
    if (match == 0.0f) return widthRatio;
    if (match == 1.0f) return heightRatio;
    const float logWidth = static_cast<float>(PortableMath::Log2(widthRatio));
    const float logHeight = static_cast<float>(PortableMath::Log2(heightRatio));
    return static_cast<float>(PortableMath::Exp2(logWidth + (logHeight - logWidth) * match));
}

float Canvas::MatchToFitInside(int screenWidth, int screenHeight) const {
    const float width = static_cast<float>(screenWidth);
    const float height = static_cast<float>(screenHeight);
    // A screen with no pixels yet keeps the match it has, so nothing jumps when it gets some.
    if (width <= 0.0f || height <= 0.0f || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
        return matchWidthOrHeight;
    // At the reference shape both give the same scale, so the switch has no jump.
    return width * referenceResolution.y > height * referenceResolution.x ? 1.0f : 0.0f;
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(Screen::Width(), Screen::Height()); }

namespace {
// The frame of `object`, built from the nearest canvas above it (or the whole screen at
// scale 1 for a UI tree with no canvas).
UIFrame FrameOf(const SceneObject& object, int width, int height) {
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return CanvasFrame(*canvas, width, height);
    UIFrame parent;
    if (object.Parent()) {
        parent = FrameOf(*object.Parent(), width, height);
    } else {
        parent.rect = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    }
    return ChildFrame(parent, object);
}
}  // namespace

UIRect::PixelRect UIRect::ScreenRectFor(int screenWidth, int screenHeight) const {
    return FrameOf(Object(), screenWidth, screenHeight).Mapped();
}

UIRect::PixelRect UIRect::ScreenRect() const { return ScreenRectFor(Screen::Width(), Screen::Height()); }

}  // namespace engine
