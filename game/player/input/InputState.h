// Where a press is in its life: pressed this frame, held, released this frame.
#pragma once

namespace murk {

enum class InputState { Started = 0, Continue = 1, Ended = 2 };

}  // namespace murk
