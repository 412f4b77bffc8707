// The left and right arrow keys as the two buttons: a key that went down is a press, a held
// key a hold, a key that went up a release. The left key is read first.
#pragma once

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "game/player/input/IPlayerInput.h"

namespace engine {
enum class Key;
}

namespace murk {

class KeyboardPlayerInput : public engine::Component, public IPlayerInput {
public:
    static void DescribeFields(engine::FieldList<KeyboardPlayerInput>&) {}

    InputDetected& OnInputDetected() override { return _onInputDetected; }

    void OnFrame() override;

private:
    void ReadKey(engine::Key key, InputDirection direction);

    InputDetected _onInputDetected;
};

}  // namespace murk
