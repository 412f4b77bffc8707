// A span of the walk eight paths at a time. The build gives this file alone the processor's
// wider vector instructions (no fused multiply-add: the bits stay the plain operations'), and
// the walk only calls it where the processor has them.
#include "game/autoplay/AutoplayTick.h"

#if defined(MURK_WIDE_LANES)
#include "game/autoplay/AutoplayTickLanes.h"

namespace murk::autoplaytick {

SpanMet StepAndMeetEight(AutoplayPaths& paths, const AutoplayTick& tick) { return Lanes<8>::Span(paths, tick); }
void LowerNearestEight(const GhostTrack& ghost, float* nearest, std::size_t from, std::size_t to) {
    Lanes<8>::Lower(ghost, nearest, from, to);
}

}  // namespace murk::autoplaytick
#else
namespace murk::autoplaytick {

// Built without the wider instructions: the four lanes do it.
SpanMet StepAndMeetEight(AutoplayPaths& paths, const AutoplayTick& tick) { return StepAndMeetFour(paths, tick); }
void LowerNearestEight(const GhostTrack& ghost, float* nearest, std::size_t from, std::size_t to) {
    LowerNearestFour(ghost, nearest, from, to);
}

}  // namespace murk::autoplaytick
#endif
