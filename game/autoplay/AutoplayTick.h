// A span of ticks of the bot's walk over all its paths at once: for each tick, the step of no
// press (the move, the walls, the jump routine) and the contacts with the tick's ghosts and
// pickups. The work is lane by lane over the paths' fields, several paths to an instruction;
// on a processor that has the wider instructions, twice as many. Every lane gets exactly the
// bits the planner's one-path step and contacts give.
#pragma once

#include "engine/core/Math.h"
#include "game/autoplay/AutoplayPaths.h"
#include "game/autoplay/StageBox.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace murk {

// An object at one tick of the look-ahead, its half sizes already summed with the character's:
// the sums are the very ones a contact test adds, so the tests give the same bits. (A pickup's
// bit is its place in the tick's list; the planner keeps what it is worth.)
struct TickBox {
    StageBox box;
};

// A path that touched pickups at a tick: their bits.
struct PickupTouch {
    std::uint16_t path;
    std::uint16_t tick;
    std::uint32_t bits;
};

// A span of ticks between two moments at which the planner steps in (presses, looks at the
// ceilings, parks), for all the paths: the walk of a path goes on until it dies, and the
// planner needs nothing from it before the span's end.
struct AutoplayTick {
    // The character's motion.
    float dt = 0, groundSpeed = 0, airSpeed = 0, fall = 0;  // fall: gravity * dt
    float leftOffset = 0, rightOffset = 0, offsetY = 0;     // the box's offset facing left, right
    float wallFreeLow = 0, wallFreeHigh = 0;                // see AutoplayPlanner
    // The ticks first..last. At the first, the paths [0, stepped) take the step; the others
    // were made by its presses.
    int first = 0, last = 0;
    std::size_t stepped = 0;
    // The lists of tick 0: tick k's are k lists further on (every tick lists every object).
    const TickBox* obstacles = nullptr;
    std::uint32_t obstacleCount = 0;
    const TickBox* pickups = nullptr;
    // At most MostPickups are looked at (a bit each in a lane), and when there are more, the
    // span is one tick long. The j-th of the list is the pickup of bit j, so that a path's
    // takenLow tells which of those it has taken.
    static constexpr std::uint32_t MostPickups = 32;
    std::uint32_t pickupCount = 0;
    // Where the touches go, each path's in the order of its ticks: room for MostPickups per path
    // (a touch takes at least one pickup that the path had not taken).
    PickupTouch* touches = nullptr;
    // The walls the motion tracks contact with (a bit each in a path's inWall), their half
    // sizes summed with the character's box's, and whether meeting one turns the character.
    static constexpr std::size_t MostWalls = 8;
    std::size_t wallCount = 0;
    std::array<StageBox, MostWalls> walls{};
    bool wallsTurn = true;
};

static_assert(AutoplayTick::MostPickups == 8 * sizeof(decltype(AutoplayPaths::takenLow)::value_type),
              "a path's takenLow has a bit for each pickup the lanes look at");

// Steps and meets through the span; per path, flags holds Died and diedAt the tick for the ones
// that died, and each touch of a pickup is written to the tick's touches.
struct SpanMet {
    bool died = false;
    std::size_t touches = 0;
};
SpanMet StepAndMeet(AutoplayPaths& paths, const AutoplayTick& tick);

// One ghost over the ticks of the look-ahead, for the plan of no press, whose box is at
// (across[k], up[k]) after tick k: the ghost at at[k] plus its offset when live[k], else far
// away (the tick list's box of no size), its half sizes summed with the character's box's.
struct GhostTrack {
    const float* across;
    const float* up;
    const engine::Vec2* at;
    const bool* live;
    float offX, offY, hx, hy, far;
};

// Lowers nearest[k] to the ghost's gap at each tick k in [from, to), where that is smaller: the
// gap the tick's contact test finds.
void LowerNearest(const GhostTrack& ghost, float* nearest, std::size_t from, std::size_t to);

// The same, one tick at a time: the lanes' way of it, and the ends of a run the lanes leave.
inline void LowerOneByOne(const GhostTrack& g, float* nearest, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
        const bool live = g.live[k];
        const float gx = std::fabs(g.across[k] - (live ? g.at[k].x + g.offX : g.far)) - (live ? g.hx : 0.0f);
        const float gy = std::fabs(g.up[k] - (live ? g.at[k].y + g.offY : g.far)) - (live ? g.hy : 0.0f);
        const float gap = gx < gy ? gy : gx;
        if (gap < nearest[k]) nearest[k] = gap;
    }
}

namespace autoplaytick {
constexpr std::uint32_t Died = 2;
// The builds, for the tests that hold them together: eight lanes only where the build and the
// processor have them (elsewhere StepAndMeetEight does four), and the eight built for the
// processors with mask registers only where those are there too.
SpanMet StepAndMeetFour(AutoplayPaths& paths, const AutoplayTick& tick);
SpanMet StepAndMeetEight(AutoplayPaths& paths, const AutoplayTick& tick);
SpanMet StepAndMeetEightMasked(AutoplayPaths& paths, const AutoplayTick& tick);
void LowerNearestFour(const GhostTrack& ghost, float* nearest, std::size_t from, std::size_t to);
void LowerNearestEight(const GhostTrack& ghost, float* nearest, std::size_t from, std::size_t to);
void LowerNearestEightMasked(const GhostTrack& ghost, float* nearest, std::size_t from, std::size_t to);
bool HasEightLanes();
bool HasMaskedEightLanes();
}  // namespace autoplaytick

}  // namespace murk
