// The screen halves as two buttons. Each half is owned by at most one finger at a time: the
// finger that began there. A finger keeps the half where it began wherever it slides, and a
// second finger that begins on an owned half is ignored for its whole life.
#pragma once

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

private:
    void Raise(InputDirection direction, InputState state);

    InputDetected _onInputDetected;
    // Taken once: a later change of the screen width does not move the middle.
    float _halfScreenWidth = 0.0f;
    std::optional<int> _leftFingerIndex;
    std::optional<int> _rightFingerIndex;
};

}  // namespace murk
