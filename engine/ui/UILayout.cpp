// UI layout: the anchors pick a point (or a span) of the parent's rectangle, the pivot is the
// rectangle's own point placed there, and the anchored position and size are in canvas units
// (y up), scaled to pixels (y down) by the canvas.
#include "engine/ui/UILayout.h"

#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace engine {

UIRect::PixelRect UIFrame::Mapped() const {
    const Vec2 a = Map({rect.x, rect.y});
    const Vec2 b = Map({rect.x + rect.w, rect.y + rect.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

UIFrame CanvasFrame(const Canvas& canvas, int screenWidth, int screenHeight) {
    UIFrame frame;
    frame.rect = {0.0f, 0.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    frame.scaleFactor = canvas.ScaleFactorFor(screenWidth, screenHeight);
    return frame;
}

UIFrame ChildFrame(const UIFrame& parent, const SceneObject& object) {
    return ChildFrame(parent, object, object.GetComponent<UIRect>());
}

UIFrame ChildFrame(const UIFrame& parent, const SceneObject& object, const UIRect* ui) {
    UIFrame frame = parent;
    const UIRect::PixelRect& p = parent.rect;
    Vec2 pivotPoint = p.Center();
    if (ui) {
        const float sf = parent.scaleFactor;
        const float parentBottom = p.y + p.h;
        const float minX = p.x + ui->anchorMin.x * p.w;
        const float maxX = p.x + ui->anchorMax.x * p.w;
        // Anchors and pivot count from the parent's bottom edge, as canvas y goes up.
        const float minUp = ui->anchorMin.y * p.h;
        const float maxUp = ui->anchorMax.y * p.h;
        const float w = (maxX - minX) + ui->size.x * sf;
        const float h = (maxUp - minUp) + ui->size.y * sf;
        const float pivotX = minX + (maxX - minX) * ui->pivot.x + ui->anchoredPosition.x * sf;
        const float pivotUp = minUp + (maxUp - minUp) * ui->pivot.y + ui->anchoredPosition.y * sf;
        const float pivotY = parentBottom - pivotUp;
        frame.rect = {pivotX - w * ui->pivot.x, pivotY - h * (1.0f - ui->pivot.y), w, h};
        pivotPoint = {pivotX, pivotY};
    }
    const Vec3 s = object.GetTransform().LocalScale();
    if (s.x != 1.0f || s.y != 1.0f) {
        // parent map ∘ (pivot + (q - pivot) * s)
        frame.offsetX = parent.offsetX + pivotPoint.x * (1.0f - s.x) * parent.scaleX;
        frame.offsetY = parent.offsetY + pivotPoint.y * (1.0f - s.y) * parent.scaleY;
        frame.scaleX = parent.scaleX * s.x;
        frame.scaleY = parent.scaleY * s.y;
    }
    return frame;
}

}  // namespace engine
