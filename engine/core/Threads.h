// Whether this build may start threads. The browser build has none (they would need a
// cross-origin isolated page): whatever hands work to a helper thread does it in place there.
#pragma once

namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool ThreadsAvailable = false;
#else
inline constexpr bool ThreadsAvailable = true;
#endif

}  // namespace engine
