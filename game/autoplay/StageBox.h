// An axis-aligned box on the stage, as the autoplay players see a collider: centre and half
// extents in world units. The look-ahead tests thousands of these a tick, so they stay plain.
#pragma once

#include <algorithm>
#include <cmath>

namespace murk {

struct StageBox {
    float cx = 0, cy = 0, hx = 0, hy = 0;
};

inline bool Overlap(const StageBox& a, const StageBox& b) {
    return std::fabs(a.cx - b.cx) < a.hx + b.hx && std::fabs(a.cy - b.cy) < a.hy + b.hy;
}

// How far apart two boxes are along the axis that separates them most (negative: overlapping).
inline float Gap(const StageBox& a, const StageBox& b) {
    return std::max(std::fabs(a.cx - b.cx) - (a.hx + b.hx), std::fabs(a.cy - b.cy) - (a.hy + b.hy));
}

}  // namespace murk
