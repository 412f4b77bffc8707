// The root of a UI tree: lays out its UIRect descendants in a reference resolution scaled to
// the window (uniform scale that fits the reference width or height, chosen by matchWidth),
// drawn after the world, in hierarchy order.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIRect.h"

namespace engine {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;  // 0: scale by width, 1: by height, between: blend (log)
    int sortOrder = 0;                // higher canvases draw later

    float ScaleFactor() const;  // canvas units -> screen pixels for the current screen
    float ScaleFactorFor(int screenWidth, int screenHeight) const;
    // The match that keeps the whole reference layout inside such a screen: by width on a
    // screen taller than the reference, by height on a wider one.
    float MatchToFitInside(int screenWidth, int screenHeight) const;
};

}  // namespace engine
