// Keeps the whole of the UI's reference layout on screen whatever the window's shape: on a
// screen taller than the reference the canvas scales by width (the extra height goes between
// the top and the bottom rows), on a wider one by height (the extra width goes to the sides),
// so a landscape window never stacks the menu's rows on top of each other.
//
// Scene data ("CanvasAutoFit"), beside the Canvas it adjusts; no fields.
#pragma once

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"

namespace engine {
class Canvas;
}

namespace murk {

class CanvasAutoFit : public engine::Component {
public:
    static void DescribeFields(engine::FieldList<CanvasAutoFit>& f);

    void OnCreate() override;
    void OnFrame() override;

private:
    void Fit();

    engine::Canvas* _canvas = nullptr;
};

}  // namespace murk
