// The bot's look-ahead walks its plans together and gives up the hopeless ones; it must choose
// exactly what scoring every plan on its own chooses. Hundreds of made-up moments on the
// game's stage (its character's motion, ghosts and pickups sliding in at the rows of the waves,
// at their speeds, some on the character's path) are decided both ways, and the walk's score of
// every plan, with nothing given up, must equal the plan's own score to the last bit.
#include "game/autoplay/AutoplayPlanner.h"
#include "support/Dice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace murk::testing {
namespace {

using Planner = AutoplayPlanner;

Planner::Motion GameMotion() {
    Planner::Motion m;
    m.groundSpeed = 3.2f;
    m.airSpeed = 2.6f;
    m.jumpSpeed = 6.2f;
    m.gravity = -22.0f;
    m.heldTicks = 8;
    m.shape.half = {0.25f, 0.36f};
    m.shape.offset = {0.0f, -0.08f};
    m.walls = {{-4.25f, 0.0f, 0.25f, 3.0f}, {4.25f, 0.0f, 0.25f, 3.0f}};
    return m;
}

constexpr std::array<float, 3> Rows{-2.55f, -1.65f, -0.75f};
constexpr float Ground = -2.62f;

// Ghosts and pickups in play or sliding in from a side, some of them only live later.
std::vector<Planner::Mover> Movers(Dice& dice) {
    std::vector<Planner::Mover> movers;
    const int count = dice.Below(9);
    for (int i = 0; i < count; ++i) {
        Planner::Mover m;
        m.obstacle = dice.Below(3) != 0;
        m.reward = m.obstacle ? 0.0f : (dice.Below(4) == 0 ? 3.0f : 1.0f);
        m.hx = m.obstacle ? 0.37f : 0.26f;
        m.hy = m.obstacle ? 0.42f : 0.24f;
        const float y = Rows[static_cast<std::size_t>(dice.Below(3))];
        const float x = dice.Uniform(-5.5f, 5.5f);
        const float speed = dice.Uniform(-3.5f, 3.5f) / 60.0f;
        const int liveFrom = dice.Below(4) == 0 ? dice.Below(60) : 0;
        for (int k = 0; k <= Planner::Horizon; ++k) {
            m.at[static_cast<std::size_t>(k)] = {x + speed * static_cast<float>(k), y};
            m.live[static_cast<std::size_t>(k)] = k >= liveFrom;
        }
        movers.push_back(m);
    }
    return movers;
}

Planner::Body Start(Dice& dice, const Planner::Motion& motion) {
    Planner::Body b;
    b.x = dice.Uniform(-3.9f, 3.9f);
    b.dir = dice.Below(2) == 0 ? -1 : 1;
    b.landing = Ground;
    b.jumping = dice.Below(3) == 0;
    b.y = b.jumping ? Ground + dice.Uniform(0.0f, 1.5f) : Ground;
    b.vy = b.jumping ? dice.Uniform(-6.0f, 6.2f) : 0.0f;
    b.waitTicks = b.jumping ? dice.Below(motion.heldTicks + 1) : 0;
    for (std::size_t w = 0; w < motion.walls.size(); ++w) {
        const StageBox me{b.x + motion.shape.offset.x * static_cast<float>(b.dir), b.y + motion.shape.offset.y,
                          motion.shape.half.x, motion.shape.half.y};
        b.inWall[w] = Overlap(me, motion.walls[w]);
    }
    return b;
}

TEST(AutoplayPlannerTest, TheWalkChoosesWhatScoringEveryPlanAloneChooses) {
    Planner planner;
    const Planner::Motion motion = GameMotion();
    Dice dice{20261225};
    std::array<int, 3> chosen{};
    int allSimplePlansDie = 0;
    for (int moment = 0; moment < 400; ++moment) {
        SCOPED_TRACE(moment);
        planner.Set(motion, Movers(dice));
        const Planner::Body start = Start(dice, motion);
        const Planner::Action fast = planner.Choose(start);
        ASSERT_EQ(fast, planner.PlainChoose(start));
        ASSERT_FALSE(planner.Walking());
        ++chosen[static_cast<std::size_t>(fast)];

        const std::vector<double>& walked = planner.WalkScores(start);
        bool anyLives = false;
        for (std::size_t i = 0; i < planner.Plans().size(); ++i) {
            const double alone = planner.PlainScore(start, planner.Plans()[i]);
            ASSERT_EQ(walked[i], alone) << "plan " << i;
            if (i < planner.SimplePlans()) anyLives |= alone > -500.0;
        }
        allSimplePlansDie += anyLives ? 0 : 1;
    }
    // The moments reach every choice, and the three-press plans that only a lost moment tries.
    EXPECT_GT(chosen[0], 0);
    EXPECT_GT(chosen[1], 0);
    EXPECT_GT(chosen[2], 0);
    EXPECT_GT(allSimplePlansDie, 0);
}

// Lost moments just after a take-off, where every plan of one or two presses dies: the
// three-press plans decide, and many share a beginning whose presses changed nothing (jumps
// pressed in the air), which their walk must take up as one path.
TEST(AutoplayPlannerTest, LostInTheAirTheWalkChoosesWhatScoringEveryPlanAloneChooses) {
    Planner planner;
    const Planner::Motion motion = GameMotion();
    Dice dice{1225};
    int lost = 0;
    for (int moment = 0; moment < 300; ++moment) {
        SCOPED_TRACE(moment);
        std::vector<Planner::Mover> movers = Movers(dice);
        for (int more = dice.Below(8); more > 0; --more) {
            std::vector<Planner::Mover> extra = Movers(dice);
            for (Planner::Mover& m : extra) m.obstacle = m.obstacle || dice.Below(2) == 0;
            movers.insert(movers.end(), extra.begin(), extra.end());
        }
        planner.Set(motion, movers);
        Planner::Body start = Start(dice, motion);
        // Just taken off: in the air for the next 40 ticks and more.
        start.jumping = true;
        start.y = Ground + dice.Uniform(0.0f, 0.3f);
        start.vy = motion.jumpSpeed;
        start.waitTicks = motion.heldTicks - dice.Below(3);
        bool anyLives = false;
        for (std::size_t i = 0; i < planner.SimplePlans(); ++i)
            anyLives |= planner.PlainScore(start, planner.Plans()[i]) > -500.0;
        if (anyLives) continue;
        ++lost;
        ASSERT_EQ(planner.Choose(start), planner.PlainChoose(start));
        ASSERT_FALSE(planner.Walking());
        const std::vector<double>& walked = planner.WalkScores(start);
        for (std::size_t i = planner.SimplePlans(); i < planner.Plans().size(); ++i)
            ASSERT_EQ(walked[i], planner.PlainScore(start, planner.Plans()[i])) << "plan " << i;
    }
    EXPECT_GT(lost, 40);
}

// Decision after decision along the way of no press, as the game goes when the bot presses
// nothing: each start is where the last one's way was after its first tick, so the planner
// goes on with the way it kept instead of stepping it anew; it must still choose as scoring
// every plan alone does, to the bar it sets for the walk.
TEST(AutoplayPlannerTest, DecisionsAlongTheWayOfNoPressChooseWhatScoringEveryPlanAloneChooses) {
    Planner planner;
    const Planner::Motion motion = GameMotion();
    Dice dice{251226};
    std::array<int, 3> chosen{};
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE(run);
        planner.Set(motion, Movers(dice));
        Planner::Body start = Start(dice, motion);
        for (int moment = 0; moment < 30; ++moment) {
            SCOPED_TRACE(moment);
            const Planner::Action fast = planner.Choose(start);
            ASSERT_EQ(fast, planner.PlainChoose(start));
            ++chosen[static_cast<std::size_t>(fast)];
            start = planner.After(start, Planner::Action::None);
        }
    }
    EXPECT_GT(chosen[0], 0);
    EXPECT_GT(chosen[1] + chosen[2], 0);
}

}  // namespace
}  // namespace murk::testing
