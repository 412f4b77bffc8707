// The canvas scales by whichever of width and height keeps the reference layout inside the
// screen. At the reference shape both give the same scale, so the switch has no jump.
#include "game/generic/CanvasAutoFit.h"

#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <stdexcept>

namespace murk {

void CanvasAutoFit::OnCreate() {
    _canvas = GetComponent<engine::Canvas>();
    if (!_canvas) throw std::invalid_argument("CanvasAutoFit on \"" + Object().Name() + "\": its object has no Canvas");
    // Right from the first frame drawn, and for the input's hit tests before it.
    Fit();
}

// Every frame: two integer reads, and a resized window is laid out again at once.
void CanvasAutoFit::OnFrame() { Fit(); }

void CanvasAutoFit::Fit() {
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    const engine::Vec2 reference = _canvas->referenceResolution;
    if (width <= 0.0f || height <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return;
    const bool widerThanReference = width * reference.y > height * reference.x;
    _canvas->matchWidthOrHeight = widerThanReference ? 1.0f : 0.0f;
}

}  // namespace murk
