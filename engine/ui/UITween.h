// Open/close tween of a panel: Toggle() opens a closed panel (activating its object first) and
// closes an open one (deactivating its object when the animation ends), animating the object's
// scale from closedScale and the opacity of the Images and Texts below it. Toggling during an
// animation reverses it from where it is. isOpen is the designer's starting state; a panel that
// starts closed has its object deactivated at creation.
#pragma once

#include "engine/core/Curve.h"
#include "engine/scene/Component.h"

namespace engine {

class UITween : public Component {
public:
    bool isOpen = false;
    float duration = 0.25f;
    float closedScale = 0.6f;
    Curve ease;  // 0..1 over 0..1; empty: smoothstep

    void Toggle();
    bool IsOpen() const { return isOpen; }
    bool IsAnimating() const;
    float Opacity() const;  // what Images and Texts below multiply their alpha by

    void OnCreate() override;
    void OnFrame() override;

private:
    float Eased() const;
    void ApplyScale();

    float m_progress = 0.0f;  // 0 closed .. 1 open, linear in time
};

}  // namespace engine
