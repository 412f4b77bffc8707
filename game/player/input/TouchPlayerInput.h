// The screen halves as two buttons. Each half is owned by at most one finger at a time: the
// finger that began there. A finger keeps the half where it began wherever it slides, and a
// second finger that begins on an owned half is ignored for its whole life. The halves are
// those of the screen as it is now: the middle follows every change of its size (a resized
// window, full screen, a phone turned on its side), while a finger already down keeps its half.
#pragma once

#include "engine/core/Event.h"
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "game/player/input/IPlayerInput.h"

#include <optional>

namespace murk {

class TouchPlayerInput : public engine::Component, public IPlayerInput {
public:
    static void DescribeFields(engine::FieldList<TouchPlayerInput>&) {}

    InputDetected& OnInputDetected() override { return _onInputDetected; }

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void Raise(InputDirection direction, InputState state);
    void OnScreenSizeChanged(int width, int height);

    InputDetected _onInputDetected;
    engine::Connection _screenSizeChanged;
    float _halfScreenWidth = 0.0f;
    std::optional<int> _leftFingerIndex;
    std::optional<int> _rightFingerIndex;
};

}  // namespace murk
