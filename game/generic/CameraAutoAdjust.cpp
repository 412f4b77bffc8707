// The camera's size follows the screen's shape, sampled once a second.
#include "game/generic/CameraAutoAdjust.h"

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <stdexcept>

namespace murk {

namespace {
// Below this the camera is left alone: a resize by a few pixels is not worth a new size.
constexpr float RatioTolerance = 0.01f;
constexpr float CheckPeriodSeconds = 1.0f;
}  // namespace

void CameraAutoAdjust::DescribeFields(engine::FieldList<CameraAutoAdjust>& f) {
    f.Add("targetSize", &CameraAutoAdjust::targetSize);
    f.Add("targetScreenWidth", &CameraAutoAdjust::targetScreenWidth);
    f.Add("targetScreenHeight", &CameraAutoAdjust::targetScreenHeight);
    f.Add("keepHeightOnWiderScreens", &CameraAutoAdjust::keepHeightOnWiderScreens);
    f.Requires<engine::Camera>();
}

void CameraAutoAdjust::OnCreate() {
    _camera = GetComponent<engine::Camera>();
    // Scene data that cannot work is refused here, with what is wrong, rather than crashing or
    // sizing the camera to infinity a second later.
    if (!_camera) throw std::invalid_argument("CameraAutoAdjust: its object has no Camera");
    if (targetScreenWidth == 0.0f || targetScreenHeight == 0.0f)
        throw std::invalid_argument("CameraAutoAdjust: targetScreenWidth and targetScreenHeight must not be 0");
    _targetScreenRatio = targetScreenHeight / targetScreenWidth;
    _currentScreenRatio = _targetScreenRatio;
}

void CameraAutoAdjust::OnFirstFrame() { StartRoutine(AutoAdjustRoutine()); }

engine::Routine CameraAutoAdjust::AutoAdjustRoutine() {
    // A component found disabled at a check stops adjusting for good, even if enabled later.
    while (Enabled()) {
        CheckAutoAdjust();
        co_await engine::WaitSeconds{CheckPeriodSeconds};
    }
}

void CameraAutoAdjust::CheckAutoAdjust() {
    // A minimised window reports no pixels; the camera keeps its size until it has some again.
    if (engine::Screen::Width() <= 0 || engine::Screen::Height() <= 0) return;
    const float ratio = static_cast<float>(engine::Screen::Height()) / static_cast<float>(engine::Screen::Width());
    // Against the ratio of the last adjustment, so a slow drift is followed once it adds up.
    if (std::fabs(ratio - _currentScreenRatio) > RatioTolerance) AdjustCameraSize(ratio);
}

void CameraAutoAdjust::AdjustCameraSize(float newScreenRatio) {
    const bool widerThanDesign = newScreenRatio < _targetScreenRatio;
    _camera->SetOrthographicSize(keepHeightOnWiderScreens && widerThanDesign
                                     ? targetSize
                                     : targetSize * newScreenRatio / _targetScreenRatio);
    _currentScreenRatio = newScreenRatio;
}

}  // namespace murk
