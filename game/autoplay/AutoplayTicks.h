// Seconds to whole ticks for the autoplay players, rounded up as the game's waits count them.
#pragma once

#include "engine/core/Time.h"

#include <cmath>
#include <cstdint>

namespace murk {

inline std::int64_t TicksFor(double seconds) {
    return static_cast<std::int64_t>(std::ceil(seconds / engine::Time::FrameTime() - 1e-3));
}

}  // namespace murk
