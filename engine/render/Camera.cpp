// Orthographic camera. Cameras register themselves when created, so Main() is the first one
// created that is still alive, enabled and on an active object.
#include "engine/render/Camera.h"

#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
void Forget(Camera* camera) { std::erase(Cameras(), camera); }
}  // namespace

float Camera::PixelsPerUnit(int screenHeight) const {
    const float size = orthographicSize > 0.0f ? orthographicSize : 1e-6f;
    return static_cast<float>(screenHeight) / (2.0f * size);
}

Vec2 Camera::WorldToScreen(Vec2 world, int screenWidth, int screenHeight) const {
    const Vec2 centre = Object().GetTransform().Position().XY();
    const float ppu = PixelsPerUnit(screenHeight);
    return {screenWidth * 0.5f + (world.x - centre.x) * ppu, screenHeight * 0.5f - (world.y - centre.y) * ppu};
}

Vec2 Camera::ScreenToWorld(Vec2 pixels, int screenWidth, int screenHeight) const {
    const Vec2 centre = Object().GetTransform().Position().XY();
    const float ppu = PixelsPerUnit(screenHeight);
    return {centre.x + (pixels.x - screenWidth * 0.5f) / ppu, centre.y - (pixels.y - screenHeight * 0.5f) / ppu};
}

Vec2 Camera::WorldToScreen(Vec2 world) const { return WorldToScreen(world, Screen::Width(), Screen::Height()); }

Vec2 Camera::ScreenToWorld(Vec2 pixels) const { return ScreenToWorld(pixels, Screen::Width(), Screen::Height()); }

Camera* Camera::Main() {
    for (Camera* camera : Cameras())
        if (camera->IsActiveAndEnabled()) return camera;
    return nullptr;
}

void Camera::OnCreate() {
    if (std::find(Cameras().begin(), Cameras().end(), this) == Cameras().end()) Cameras().push_back(this);
}

void Camera::OnDestroy() { Forget(this); }

// A camera attached but never created (a scene that failed to load) must not linger either.
Camera::~Camera() { Forget(this); }

}  // namespace engine
