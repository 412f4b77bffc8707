// The frame builder. One walk of the hierarchy gathers sprite renderers and canvases; the
// world is then sorted (the hierarchy index makes the order total, so an unstable sort gives
// the same frame every time without a stable sort's scratch allocation), and each canvas is
// walked again with its layout frames carried down, one step per object. The draw list's
// commands are written over last frame's in place: a label's string keeps its storage from
// frame to frame, so a steady frame allocates nothing.
#include "engine/render/FrameBuilder.h"

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UITween.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

struct SpriteEntry {
    const SpriteRenderer* renderer;
    int layer;
    int order;
    int index;  // depth-first position in the hierarchy
};

struct CanvasEntry {
    const Canvas* canvas;
    int sortOrder;
    int index;
};

// Scratch kept between frames (the main thread is the only caller).
struct Scratch {
    std::vector<SpriteEntry> sprites;
    std::vector<CanvasEntry> canvases;
    const Camera* firstCamera = nullptr;
    int index = 0;
};

Scratch& GetScratch() {
    static Scratch scratch;
    return scratch;
}

void Gather(const Scene& scene, const SceneObject& object, Scratch& s) {
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    for (const auto& component : object.Components()) {
        const Component* c = component.get();
        if (!c->Enabled()) continue;
        if (const auto* renderer = dynamic_cast<const SpriteRenderer*>(c)) {
            if (renderer->sprite) {
                const int layer = scene.SortingLayerIndex(renderer->sortingLayer);
                s.sprites.push_back({renderer, layer < 0 ? 0 : layer, renderer->orderInLayer, s.index++});
            }
        } else if (const auto* canvas = dynamic_cast<const Canvas*>(c)) {
            s.canvases.push_back({canvas, canvas->sortOrder, s.index++});
        } else if (const auto* camera = dynamic_cast<const Camera*>(c)) {
            if (!s.firstCamera) s.firstCamera = camera;
        }
    }
    for (const SceneObject* child : object.Children()) Gather(scene, *child, s);
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The command list as it is being rewritten: `used` commands of this frame so far.
struct Writer {
    DrawList& out;
    std::size_t used = 0;

    template <typename Command>
    Command& Next() {
        if (used == out.commands.size()) out.commands.emplace_back(Command{});
        DrawCommand& slot = out.commands[used++];
        if (!std::holds_alternative<Command>(slot)) slot.emplace<Command>();
        return std::get<Command>(slot);
    }
};

void DrawWorldSprite(const SpriteRenderer& renderer, const Camera& camera, int width, int height, Writer& out) {
    const Sprite& sprite = *renderer.sprite;
    const Transform& transform = renderer.Object().GetTransform();
    const Vec3 scale = transform.LossyScale();
    const float ppu = camera.PixelsPerUnit(height);
    const Vec2 worldSize = sprite.WorldSize();
    const Vec2 at = camera.WorldToScreen(transform.Position().XY(), width, height);

    DrawSprite& d = out.Next<DrawSprite>();
    d = DrawSprite{};
    d.sprite = &sprite;
    d.w = worldSize.x * std::abs(scale.x) * ppu;
    d.h = worldSize.y * std::abs(scale.y) * ppu;
    d.flipX = scale.x < 0.0f;
    d.flipY = scale.y < 0.0f;
    // The object's position is the sprite's pivot; a mirrored sprite mirrors about it, so the
    // pivot's distance from the drawn rectangle's left (top) edge swaps sides.
    const float fromLeft = d.flipX ? 1.0f - sprite.pivot.x : sprite.pivot.x;
    const float fromTop = d.flipY ? sprite.pivot.y : 1.0f - sprite.pivot.y;
    d.pivotX = fromLeft * d.w;
    d.pivotY = fromTop * d.h;
    d.x = at.x - d.pivotX;
    d.y = at.y - d.pivotY;
    d.rotation = -transform.Rotation();  // counter-clockwise in the world, clockwise on screen
    d.color = renderer.color;
}

void DrawImage(const Image& image, const Button* button, const UIFrame& frame, float opacity, Writer& out) {
    const Sprite* sprite = image.sprite;
    Color color = image.color;
    if (button && !button->interactable) {
        if (button->disabledSprite)
            sprite = button->disabledSprite;
        else
            color = Times(color, button->disabledColor);
    }
    color.a *= opacity;
    if (color.a <= 0.0f) return;
    UIRect::PixelRect r = frame.Mapped();
    if (!sprite) {
        out.Next<DrawRect>() = DrawRect{r.x, r.y, r.w, r.h, color};
        return;
    }
    if (image.preserveAspect && sprite->width > 0 && sprite->height > 0 && r.w > 0.0f && r.h > 0.0f) {
        const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
        if (r.w / r.h > aspect) {
            const float w = r.h * aspect;
            r.x += (r.w - w) * 0.5f;
            r.w = w;
        } else {
            const float h = r.w / aspect;
            r.y += (r.h - h) * 0.5f;
            r.h = h;
        }
    }
    DrawSprite& d = out.Next<DrawSprite>();
    d = DrawSprite{};
    d.sprite = sprite;
    d.x = r.x;
    d.y = r.y;
    d.w = r.w;
    d.h = r.h;
    d.flipX = frame.scaleX < 0.0f;
    d.flipY = frame.scaleY < 0.0f;
    d.color = color;
}

// `tweenScale`: how much the open or close tweens above the label scale it now; the label
// is rendered at the size it has open and drawn at that scale of it.
void DrawLabel(const Text& text, const UIFrame& frame, float opacity, float tweenScale, Writer& out) {
    Color color = text.color;
    color.a *= opacity;
    if (text.text.empty() || color.a <= 0.0f) return;
    const UIRect::PixelRect r = frame.Mapped();
    DrawText& d = out.Next<DrawText>();
    d.text.assign(text.text);
    d.font = text.font;
    const float pixelSize = text.fontSize * frame.scaleFactor * std::abs(frame.scaleY);
    const bool tweened = tweenScale > 0.0f && std::abs(tweenScale - 1.0f) > 1e-4f;
    d.pixelSize = tweened ? pixelSize / tweenScale : pixelSize;
    d.scale = tweened ? tweenScale : 1.0f;
    d.x = r.x;
    d.y = r.y;
    d.w = r.w;
    d.h = r.h;
    d.align = static_cast<int>(text.alignment);
    d.bold = text.bold;
    d.color = color;
}

void DrawUi(const SceneObject& object, const UIFrame& parentFrame, float parentOpacity, float parentTweenScale,
            bool isCanvasRoot, Writer& out) {
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    const UIRect* rect = nullptr;
    const Button* button = nullptr;
    float opacity = parentOpacity;
    float tweenScale = parentTweenScale;
    for (const auto& component : object.Components()) {
        const Component* c = component.get();
        // A canvas below another canvas is a UI tree of its own, drawn in its own turn.
        if (!isCanvasRoot && dynamic_cast<const Canvas*>(c)) return;
        if (!rect) rect = dynamic_cast<const UIRect*>(c);
        if (!button) button = dynamic_cast<const Button*>(c);
        if (const auto* tween = dynamic_cast<const UITween*>(c)) {
            opacity *= tween->Opacity();
            // The tween animates its object's scale; open, the scale is 1.
            if (tween->IsAnimating()) tweenScale *= std::abs(object.GetTransform().LocalScale().y);
        }
    }
    const UIFrame frame = isCanvasRoot ? parentFrame : ChildFrame(parentFrame, object, rect);
    for (const auto& component : object.Components()) {
        const Component* c = component.get();
        if (!c->Enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(c))
            DrawImage(*image, button, frame, opacity, out);
        else if (const auto* text = dynamic_cast<const Text*>(c))
            DrawLabel(*text, frame, opacity, tweenScale, out);
    }
    for (const SceneObject* child : object.Children()) DrawUi(*child, frame, opacity, tweenScale, false, out);
}

}  // namespace

void BuildDrawList(const Scene& scene, int screenWidth, int screenHeight, DrawList& list) {
    Writer out{list};
    list.clear = Color{0.0f, 0.0f, 0.0f, 1.0f};
    Scratch& s = GetScratch();
    s.sprites.clear();
    s.canvases.clear();
    s.firstCamera = nullptr;
    s.index = 0;
    for (const SceneObject* root : scene.Roots()) Gather(scene, *root, s);

    const Camera* camera = Camera::Main();
    if (camera && &camera->GetScene() != &scene) camera = nullptr;
    if (!camera) camera = s.firstCamera;
    if (camera) {
        list.clear = camera->backgroundColor;
        std::sort(s.sprites.begin(), s.sprites.end(), [](const SpriteEntry& a, const SpriteEntry& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            return a.index < b.index;
        });
        for (const SpriteEntry& e : s.sprites) DrawWorldSprite(*e.renderer, *camera, screenWidth, screenHeight, out);
    }

    std::sort(s.canvases.begin(), s.canvases.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
        return a.index < b.index;
    });
    for (const CanvasEntry& e : s.canvases)
        DrawUi(e.canvas->Object(), CanvasFrame(*e.canvas, screenWidth, screenHeight), 1.0f, 1.0f, true, out);
    // Shrinking keeps the first commands, and with them their strings' storage.
    list.commands.resize(out.used, DrawRect{});
}

}  // namespace engine
