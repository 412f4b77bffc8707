// The setting that decides what the local sign-in answers (`--sign-in ok|fail|cancel|never`),
// so every path of the game's sign-in handling can be tried: ok = success, fail = internal
// error, cancel = cancelled, never = the callback is never called.
#pragma once

#include <optional>
#include <string_view>

namespace murk::services {

enum class SignInOutcome { Ok = 0, Fail = 1, Cancel = 2, Never = 3 };

// "ok", "fail", "cancel" or "never"; anything else is none.
std::optional<SignInOutcome> ParseSignInOutcome(std::string_view text);

}  // namespace murk::services
