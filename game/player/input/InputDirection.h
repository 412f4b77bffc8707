// The two buttons of the game: the left and the right half of the screen.
#pragma once

namespace murk {

enum class InputDirection { Left = 0, Right = 1 };

}  // namespace murk
