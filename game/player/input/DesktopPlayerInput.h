// The desktop's one input: the screen halves (mouse or touchscreen) and the arrow keys
// together. A key is one more finger on its half: whichever of the two began first owns the
// half until it is released, and the other is ignored for the whole of its press, exactly as a
// second finger on an owned half is. Both sources are sibling components on the same object.
#pragma once

#include "engine/core/Event.h"
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "game/player/input/IPlayerInput.h"

#include <array>
#include <optional>

namespace murk {

class KeyboardPlayerInput;
class TouchPlayerInput;

class DesktopPlayerInput : public engine::Component, public IPlayerInput {
public:
    static void DescribeFields(engine::FieldList<DesktopPlayerInput>& f);

    InputDetected& OnInputDetected() override { return _onInputDetected; }

    void OnCreate() override;
    void OnDestroy() override;

private:
    enum class Source { Touch, Keyboard };

    void OnTouchInput(InputDirection direction, InputState state);
    void OnKeyboardInput(InputDirection direction, InputState state);
    void Arbitrate(Source source, InputDirection direction, InputState state);

    InputDetected _onInputDetected;
    TouchPlayerInput* _touch = nullptr;
    KeyboardPlayerInput* _keyboard = nullptr;
    std::array<engine::Connection, 2> _subscriptions;
    std::array<std::optional<Source>, 2> _halfOwner{};  // by InputDirection
};

}  // namespace murk
