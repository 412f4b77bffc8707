// Whether this build runs under the address sanitizer, for the few places that must behave
// otherwise there (its shadow memory takes terabytes of address space; its leak check wants
// everything freed). gcc says so with a macro, clang through __has_feature.
#pragma once

namespace engine {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool AddressSanitized = true;
#else
inline constexpr bool AddressSanitized = false;
#endif
#else
inline constexpr bool AddressSanitized = false;
#endif

}  // namespace engine
