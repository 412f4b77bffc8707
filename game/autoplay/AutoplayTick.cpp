// A span of the walk four paths at a time, and the choice of the widest lanes the processor
// has (the wider ones are built in AutoplayTickWide.cpp).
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

}  // namespace autoplaytick

namespace {

// Asked of the processor once.
bool Wide() {
    static const bool wide = autoplaytick::HasEightLanes();
    return wide;
}

}  // namespace

SpanMet StepAndMeet(AutoplayPaths& paths, const AutoplayTick& tick) {
    return Wide() ? autoplaytick::StepAndMeetEight(paths, tick) : autoplaytick::StepAndMeetFour(paths, tick);
}

void LowerNearest(const GhostTrack& ghost, float* nearest, std::size_t from, std::size_t to) {
    if (Wide())
        autoplaytick::LowerNearestEight(ghost, nearest, from, to);
    else
        autoplaytick::LowerNearestFour(ghost, nearest, from, to);
}

}  // namespace murk
