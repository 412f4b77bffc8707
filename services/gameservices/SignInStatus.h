// What the game-services client's sign-in callback receives.
#pragma once

namespace murk::services {

enum class SignInStatus { Success = 0, InternalError = 1, Canceled = 2 };

}  // namespace murk::services
