// Orthographic camera: size is half the visible height in world units; the visible width
// follows the screen's aspect. The first enabled camera in the scene is the main one.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    Color backgroundColor{0.05f, 0.05f, 0.1f, 1.0f};

    float OrthographicSize() const { return orthographicSize; }
    void SetOrthographicSize(float size) { orthographicSize = size; }

    // World <-> screen pixels (origin top-left, y down) for the current screen size.
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 pixels) const;
    // The same for a given screen size (the frame builder draws for the backend's size).
    Vec2 WorldToScreen(Vec2 world, int screenWidth, int screenHeight) const;
    Vec2 ScreenToWorld(Vec2 pixels, int screenWidth, int screenHeight) const;
    // Screen pixels per world unit at that screen height.
    float PixelsPerUnit(int screenHeight) const;

    static Camera* Main();

    void OnCreate() override;
    void OnDestroy() override;
    ~Camera() override;
};

}  // namespace engine
