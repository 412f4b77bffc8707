// Parsing of the sign-in setting from its command-line word.
#include "services/gameservices/SignInOutcome.h"

namespace murk::services {

std::optional<SignInOutcome> ParseSignInOutcome(std::string_view text) {
    if (text == "ok") return SignInOutcome::Ok;
    if (text == "fail") return SignInOutcome::Fail;
    if (text == "cancel") return SignInOutcome::Cancel;
    if (text == "never") return SignInOutcome::Never;
    return std::nullopt;
}

}  // namespace murk::services
