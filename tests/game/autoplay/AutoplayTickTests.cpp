// The walk's tick does its paths several to an instruction, eight where the processor has the
// wider instructions and four elsewhere. Both widths must leave every path with the very same
// bits, turn at the same walls, and report the same deaths and touches:
// otherwise the bot's games would depend on the machine. Random paths, some jumping, some at
// the walls, some made by this tick's presses, against ghosts and pickups near them.
#include "game/autoplay/AutoplayTick.h"
#include "support/Dice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace murk::testing {
namespace {

template <class T, std::size_t N>
bool SameBits(const std::array<T, N>& a, const std::array<T, N>& b, std::size_t count) {
    return std::memcmp(a.data(), b.data(), count * sizeof(T)) == 0;
}

TEST(AutoplayTickTest, EightLanesLeaveEveryPathAsFourLanesDo) {
    if (!autoplaytick::HasEightLanes()) GTEST_SKIP() << "this build or processor has four lanes only";
    Dice dice{20261225};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        auto four = std::make_unique<AutoplayPaths>();
        AutoplayPaths& p = *four;
        p.count = static_cast<std::size_t>(1 + dice.Below(40));
        for (std::size_t i = 0; i < p.count; ++i) {
            const bool jumping = dice.Below(2) == 0;
            p.x[i] = dice.Uniform(-4.2f, 4.2f);
            p.landing[i] = -2.62f;
            p.y[i] = jumping ? p.landing[i] + dice.Uniform(0.0f, 1.6f) : p.landing[i];
            p.vy[i] = jumping ? dice.Uniform(-6.0f, 6.2f) : 0.0f;
            p.dir[i] = dice.Below(2) == 0 ? -1.0f : 1.0f;
            p.jumping[i] = jumping ? 1 : 0;
            p.waitTicks[i] = jumping ? dice.Below(9) : 0;
            p.inWall[i] = dice.Below(6) == 0 ? 1u : 0u;
            p.minGap[i] = dice.Uniform(0.0f, 2.0f);
        }
        std::vector<TickBox> ghosts, pickups;
        for (int g = dice.Below(6); g > 0; --g)
            ghosts.push_back({{dice.Uniform(-5.0f, 5.0f), dice.Uniform(-2.7f, -0.7f), 0.62f, 0.78f}});
        for (int j = dice.Below(6); j > 0; --j)
            pickups.push_back({{dice.Uniform(-5.0f, 5.0f), dice.Uniform(-2.7f, -0.7f), 0.47f, 0.56f}});
        AutoplayTick tick;
        tick.dt = 1.0f / 60.0f;
        tick.groundSpeed = 3.2f;
        tick.airSpeed = 2.6f;
        tick.fall = -22.0f * tick.dt;
        tick.leftOffset = -0.0f;
        tick.rightOffset = 0.0f;
        tick.offsetY = -0.08f;
        tick.wallFreeLow = -3.74f;
        tick.wallFreeHigh = 3.74f;
        tick.stepped = static_cast<std::size_t>(dice.Below(static_cast<int>(p.count) + 1));
        tick.obstacles = ghosts.data();
        tick.obstacleCount = static_cast<std::uint32_t>(ghosts.size());
        tick.pickups = pickups.data();
        tick.pickupCount = static_cast<std::uint32_t>(pickups.size());
        // The stage's two walls, their halves summed with the character's box's.
        tick.wallCount = 2;
        tick.walls[0] = {-4.25f, 0.0f, 0.5f, 3.36f};
        tick.walls[1] = {4.25f, 0.0f, 0.5f, 3.36f};
        tick.wallsTurn = dice.Below(4) != 0;

        auto eight = std::make_unique<AutoplayPaths>(p);
        const unsigned byFour = autoplaytick::StepAndMeetFour(*four, tick);
        const unsigned byEight = autoplaytick::StepAndMeetEight(*eight, tick);

        EXPECT_EQ(byFour, byEight);
        const AutoplayPaths& a = *four;
        const AutoplayPaths& b = *eight;
        const std::size_t n = p.count;
        EXPECT_TRUE(SameBits(a.x, b.x, n) && SameBits(a.y, b.y, n) && SameBits(a.vy, b.vy, n) &&
                    SameBits(a.dir, b.dir, n) && SameBits(a.jumping, b.jumping, n) &&
                    SameBits(a.waitTicks, b.waitTicks, n) && SameBits(a.inWall, b.inWall, n) &&
                    SameBits(a.minGap, b.minGap, n));
        EXPECT_TRUE(SameBits(a.flags, b.flags, n) && SameBits(a.hits, b.hits, n));
    }
}

// The plan of no press meets a ghost over a run of ticks at once; four and eight lanes must
// lower each tick's nearest gap to the bits that one tick at a time gives, ticks out of play
// (the far box) and the ends of runs that are no whole number of lanes included.
TEST(AutoplayTickTest, TheGhostGapsOverTicksAreTheOneByOneGaps) {
    Dice dice{20261226};
    constexpr std::size_t Ticks = 133;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::array<float, Ticks> across{}, up{};
        std::array<engine::Vec2, Ticks> at{};
        bool live[Ticks] = {};
        const std::size_t enters = static_cast<std::size_t>(dice.Below(3) == 0 ? dice.Below(60) : 0);
        for (std::size_t k = 0; k < Ticks; ++k) {
            across[k] = dice.Uniform(-4.2f, 4.2f);
            up[k] = dice.Uniform(-2.7f, -1.0f);
            at[k] = {dice.Uniform(-5.0f, 5.0f), dice.Uniform(-2.7f, -0.7f)};
            live[k] = k >= enters;
        }
        const GhostTrack ghost{across.data(), up.data(), at.data(), live, 0.02f, -0.05f, 0.62f, 0.78f, 1e30f};
        std::array<float, Ticks> start{};
        for (float& gap : start) gap = dice.Below(4) == 0 ? dice.Uniform(-0.5f, 3.0f) : 3.4e38f;
        const std::size_t from = 1 + static_cast<std::size_t>(dice.Below(5));
        const std::size_t to = Ticks - static_cast<std::size_t>(dice.Below(7));
        std::array<float, Ticks> one = start, four = start, eight = start;
        LowerOneByOne(ghost, one.data(), from, to);
        autoplaytick::LowerNearestFour(ghost, four.data(), from, to);
        autoplaytick::LowerNearestEight(ghost, eight.data(), from, to);
        EXPECT_TRUE(SameBits(one, four, Ticks));
        EXPECT_TRUE(SameBits(one, eight, Ticks));
        EXPECT_FALSE(SameBits(one, start, Ticks));  // the ghost was near enough to count somewhere
    }
}

}  // namespace
}  // namespace murk::testing
