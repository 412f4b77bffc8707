// An input source the test presses by hand, for the player's rules without touches or keys.
#pragma once

#include "game/player/input/IPlayerInput.h"

namespace murk::testing {

class FakePlayerInput final : public IPlayerInput {
public:
    InputDetected& OnInputDetected() override { return m_event; }
    void Send(InputDirection direction, InputState state) { m_event.Raise(direction, state); }

private:
    InputDetected m_event;
};

}  // namespace murk::testing
