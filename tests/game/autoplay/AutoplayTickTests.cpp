// The walk's span of ticks does its paths several to an instruction, eight where the processor
// has the wider instructions (built twice, the second time for processors with mask registers
// too) and four elsewhere. Every build must leave every path with the very same bits, turn at the same walls, and report the same deaths, at the same ticks, and
// the same touches: otherwise the bot's games would depend on the machine. Random paths, some
// jumping, some at the walls, some made by the first tick's presses, some left with no plan,
// against ghosts and pickups near them, over spans of one tick to many.
#include "game/autoplay/AutoplayTick.h"
#include "support/Dice.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The builds of eight lanes that this build and processor have.
struct Eight {
    const char* name;
    SpanMet (*span)(AutoplayPaths&, const AutoplayTick&);
    void (*lower)(const GhostTrack&, float*, std::size_t, std::size_t);
};
std::vector<Eight> EightLaneBuilds() {
    std::vector<Eight> builds;
    if (autoplaytick::HasEightLanes())
        builds.push_back({"eight", autoplaytick::StepAndMeetEight, autoplaytick::LowerNearestEight});
    if (autoplaytick::HasMaskedEightLanes())
        builds.push_back(
            {"eight with mask registers", autoplaytick::StepAndMeetEightMasked, autoplaytick::LowerNearestEightMasked});
    return builds;
}

TEST(AutoplayTickTest, EightLanesLeaveEveryPathAsFourLanesDo) {
    const std::vector<Eight> builds = EightLaneBuilds();
    if (builds.empty()) GTEST_SKIP() << "this build or processor has four lanes only";
    Dice dice{20261225};
    int deaths = 0, touches = 0;  // the rounds that had some: both must be tried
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
            p.takenLow[i] = dice.Below(4) == 0 ? 1u : 0u;
            p.plans[i] = dice.Below(8) == 0 ? 0 : 1;
        }
        // Every tick lists the same objects, each where it is at that tick.
        constexpr int Ticks = 40;
        const auto ghostCount = static_cast<std::uint32_t>(dice.Below(6));
        const auto pickupCount = static_cast<std::uint32_t>(dice.Below(6));
        std::vector<TickBox> ghosts, pickups;
        for (int k = 0; k <= Ticks; ++k) {
            for (std::uint32_t g = 0; g < ghostCount; ++g)
                ghosts.push_back({{dice.Uniform(-5.0f, 5.0f), dice.Uniform(-2.7f, -0.7f), 0.62f, 0.78f}});
            for (std::uint32_t j = 0; j < pickupCount; ++j)
                pickups.push_back({{dice.Uniform(-5.0f, 5.0f), dice.Uniform(-2.7f, -0.7f), 0.47f, 0.56f}});
        }
        std::vector<PickupTouch> byFourTouches(p.count * AutoplayTick::MostPickups),
            byEightTouches(p.count * AutoplayTick::MostPickups);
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
        tick.first = 1 + dice.Below(Ticks);
        tick.last = tick.first + dice.Below(Ticks + 1 - tick.first);
        tick.stepped = static_cast<std::size_t>(dice.Below(static_cast<int>(p.count) + 1));
        tick.obstacles = ghosts.data();
        tick.obstacleCount = ghostCount;
        tick.pickups = pickups.data();
        tick.pickupCount = pickupCount;
        // The stage's two walls, their halves summed with the character's box's.
        tick.wallCount = 2;
        tick.walls[0] = {-4.25f, 0.0f, 0.5f, 3.36f};
        tick.walls[1] = {4.25f, 0.0f, 0.5f, 3.36f};
        tick.wallsTurn = dice.Below(4) != 0;

        const auto before = std::make_unique<AutoplayPaths>(p);
        tick.touches = byFourTouches.data();
        const SpanMet byFour = autoplaytick::StepAndMeetFour(*four, tick);
        deaths += byFour.died ? 1 : 0;
        touches += byFour.touches != 0 ? 1 : 0;
        // Each path's touches come in the order of its ticks; the paths' own come in any order.
        const auto byPath = [](std::vector<PickupTouch>& touches, std::size_t count) {
            std::stable_sort(touches.begin(), touches.begin() + static_cast<std::ptrdiff_t>(count),
                             [](const PickupTouch& a, const PickupTouch& b) { return a.path < b.path; });
        };
        byPath(byFourTouches, byFour.touches);
        for (const Eight& build : builds) {
            SCOPED_TRACE(build.name);
            auto eight = std::make_unique<AutoplayPaths>(*before);
            tick.touches = byEightTouches.data();
            const SpanMet byEight = build.span(*eight, tick);
            EXPECT_EQ(byFour.died, byEight.died);
            ASSERT_EQ(byFour.touches, byEight.touches);
            byPath(byEightTouches, byEight.touches);
            for (std::size_t n = 0; n < byFour.touches; ++n) {
                const PickupTouch &a = byFourTouches[n], &b = byEightTouches[n];
                EXPECT_TRUE(a.path == b.path && a.tick == b.tick && a.bits == b.bits) << "touch " << n;
            }
            // A path that died keeps only its death tick, and one with no plan left nothing:
            // what their lanes go on to hold counts for nothing, and may differ.
            const AutoplayPaths& a = *four;
            const AutoplayPaths& b = *eight;
            EXPECT_TRUE(SameBits(a.flags, b.flags, p.count));
            for (std::size_t i = 0; i < p.count; ++i) {
                SCOPED_TRACE(i);
                if (p.plans[i] == 0) continue;
                if (a.flags[i] != 0) {
                    EXPECT_EQ(a.diedAt[i], b.diedAt[i]);
                    continue;
                }
                const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
                EXPECT_TRUE(same(a.x[i], b.x[i]) && same(a.y[i], b.y[i]) && same(a.vy[i], b.vy[i]) &&
                            same(a.dir[i], b.dir[i]) && a.jumping[i] == b.jumping[i] &&
                            a.waitTicks[i] == b.waitTicks[i] && a.inWall[i] == b.inWall[i] &&
                            same(a.minGap[i], b.minGap[i]) && a.takenLow[i] == b.takenLow[i]);
            }
        }
    }
    EXPECT_GT(deaths, 30);
    EXPECT_GT(touches, 30);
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
        autoplaytick::LowerNearestEight(ghost, eight.data(), from, to);  // four lanes where there are no eight
        EXPECT_TRUE(SameBits(one, four, Ticks));
        EXPECT_TRUE(SameBits(one, eight, Ticks));
        for (const Eight& build : EightLaneBuilds()) {
            std::array<float, Ticks> lowered = start;
            build.lower(ghost, lowered.data(), from, to);
            EXPECT_TRUE(SameBits(one, lowered, Ticks)) << build.name;
        }
        EXPECT_FALSE(SameBits(one, start, Ticks));  // the ghost was near enough to count somewhere
    }
}

}  // namespace
}  // namespace murk::testing
