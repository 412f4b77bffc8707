// A span of the walk four paths at a time, and the choice of the widest lanes the processor
// has (the wider ones are built in AutoplayTickWide.cpp and AutoplayTickMasked.cpp).
#include "game/autoplay/AutoplayTick.h"

#include "game/autoplay/AutoplayTickLanes.h"

namespace murk {

namespace autoplaytick {

SpanMet StepAndMeetFour(AutoplayPaths& paths, const AutoplayTick& tick) { return Lanes<4>::Span(paths, tick); }
void LowerNearestFour(const GhostTrack& ghost, float* nearest, std::size_t from, std::size_t to) {
    Lanes<4>::Lower(ghost, nearest, from, to);
}

bool HasEightLanes() {
#if defined(MURK_WIDE_LANES)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool HasMaskedEightLanes() {
#if defined(MURK_WIDE_LANES)
    return HasEightLanes() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
#else
    return false;
#endif
}

}  // namespace autoplaytick

namespace {

enum class Build { Four, Eight, EightMasked };

// Asked of the processor once.
Build Widest() {
    static const Build widest = autoplaytick::HasMaskedEightLanes() ? Build::EightMasked
                                : autoplaytick::HasEightLanes()     ? Build::Eight
                                                                    : Build::Four;
    return widest;
}

}  // namespace

SpanMet StepAndMeet(AutoplayPaths& paths, const AutoplayTick& tick) {
    switch (Widest()) {
    case Build::EightMasked: return autoplaytick::StepAndMeetEightMasked(paths, tick);
    case Build::Eight: return autoplaytick::StepAndMeetEight(paths, tick);
    case Build::Four: break;
    }
    return autoplaytick::StepAndMeetFour(paths, tick);
}

void LowerNearest(const GhostTrack& ghost, float* nearest, std::size_t from, std::size_t to) {
    switch (Widest()) {
    case Build::EightMasked: return autoplaytick::LowerNearestEightMasked(ghost, nearest, from, to);
    case Build::Eight: return autoplaytick::LowerNearestEight(ghost, nearest, from, to);
    case Build::Four: break;
    }
    autoplaytick::LowerNearestFour(ghost, nearest, from, to);
}

}  // namespace murk
