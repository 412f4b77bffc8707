// The walk's span eight paths at a time again, built for processors that add mask registers and
// twice the vector registers to the wider instructions: the span keeps its motion, the tick's
// constants and its masks in registers where the other build spills them. The same operations
// (no fused multiply-add either), so the same bits; the walk calls it only where the processor
// has them.
#include "game/autoplay/AutoplayTick.h"

#if defined(MURK_WIDE_LANES)
#include "game/autoplay/AutoplayTickLanes.h"

namespace murk::autoplaytick {

SpanMet StepAndMeetEightMasked(AutoplayPaths& paths, const AutoplayTick& tick) { return Lanes<8>::Span(paths, tick); }
void LowerNearestEightMasked(const GhostTrack& ghost, float* nearest, std::size_t from, std::size_t to) {
    Lanes<8>::Lower(ghost, nearest, from, to);
}

}  // namespace murk::autoplaytick
#else
namespace murk::autoplaytick {

// Built without the wider instructions: the four lanes do it.
SpanMet StepAndMeetEightMasked(AutoplayPaths& paths, const AutoplayTick& tick) { return StepAndMeetFour(paths, tick); }
void LowerNearestEightMasked(const GhostTrack& ghost, float* nearest, std::size_t from, std::size_t to) {
    LowerNearestFour(ghost, nearest, from, to);
}

}  // namespace murk::autoplaytick
#endif
