// A source of the player's presses: one event per half of the screen and frame, with the
// press's state. What a press means (jump or turn) is for the player's rules to decide.
#pragma once

#include "engine/core/Event.h"
#include "game/player/input/InputDirection.h"
#include "game/player/input/InputState.h"

namespace murk {

// The signature of a detected input: (direction, state).
using InputDetected = engine::Event<InputDirection, InputState>;

class IPlayerInput {
public:
    virtual ~IPlayerInput() = default;
    virtual InputDetected& OnInputDetected() = 0;
};

}  // namespace murk
