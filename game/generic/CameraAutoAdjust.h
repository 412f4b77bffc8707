// Keeps the stage's designed visible width on any screen shape: once a second it compares the
// screen's height-to-width ratio with the one the camera was last sized for and, when it has
// moved by more than 0.01, resizes the orthographic camera so the width stays that of the
// design. Taller screens then show more sky and ground, never less stage.
//
// A desktop window may also be wider than the design, where keeping the width would cut the
// platform and the character off the bottom of the screen; with keepHeightOnWiderScreens the
// camera keeps targetSize there instead, and the extra width shows beside the stage.
#pragma once

#include "engine/core/Routine.h"
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

namespace murk {

class CameraAutoAdjust : public engine::Component {
public:
    // Camera size (half the visible height) wanted at the design's screen shape.
    float targetSize = 5.0f;
    // The design's screen shape; only their ratio counts, and neither may be zero.
    float targetScreenWidth = 16.0f;
    float targetScreenHeight = 9.0f;
    // On screens wider than the design, keep the designed height rather than the width.
    bool keepHeightOnWiderScreens = false;

    static void DescribeFields(engine::FieldList<CameraAutoAdjust>& f);

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    engine::Routine AutoAdjustRoutine();
    void CheckAutoAdjust();
    void AdjustCameraSize(float newScreenRatio);

    engine::Camera* _camera = nullptr;
    float _targetScreenRatio = 0.0f;
    float _currentScreenRatio = 0.0f;
};

}  // namespace murk
