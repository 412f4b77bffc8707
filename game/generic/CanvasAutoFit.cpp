// The canvas scales by whichever of width and height keeps the reference layout inside the
// screen (the canvas's own rule, which the leaderboard screen shares).
#include "game/generic/CanvasAutoFit.h"

#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <stdexcept>

namespace murk {

void CanvasAutoFit::DescribeFields(engine::FieldList<CanvasAutoFit>& f) {
    f.Requires<engine::Canvas>();
}

void CanvasAutoFit::OnCreate() {
    _canvas = GetComponent<engine::Canvas>();
    if (!_canvas) throw std::invalid_argument("CanvasAutoFit on \"" + Object().Name() + "\": its object has no Canvas");
    // Right from the first frame drawn, and for the input's hit tests before it.
    Fit();
}

// Every frame: two integer reads, and a resized window is laid out again at once.
void CanvasAutoFit::OnFrame() { Fit(); }

void CanvasAutoFit::Fit() {
    _canvas->matchWidthOrHeight = _canvas->MatchToFitInside(engine::Screen::Width(), engine::Screen::Height());
}

}  // namespace murk
