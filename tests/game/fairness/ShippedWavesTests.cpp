// The shipped waves, proved: every wave from 1 to 40 of many seeds leaves the player a way
// through from every start, and none of its ghosts turns deadly unseen or where the character
// turns at a wall. Recording is quick (about a millisecond a wave); proving takes some
// tens of milliseconds a wave, so the seeds are proved on two threads, as a two-core machine has.
// More seeds are the balance runner's (tools/balance/run_balance.py, through fairness_report).
#include "FairnessTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace murk::testing {
namespace {

constexpr int Seeds = 6;
constexpr int LastWave = 40;

TEST(ShippedWaves, EveryWaveOfEverySeedTriedIsPassableFromEveryStart) {
    const fairness::FairnessStage& stage = GameStage();
    // The recording plays the real game's clock and random generator: one seed at a time.
    std::vector<fairness::WaveFormation> waves;
    for (int seed = 1; seed <= Seeds; ++seed) {
        std::vector<fairness::WaveFormation> run = stage.RecordWaves(static_cast<std::uint64_t>(seed), LastWave);
        ASSERT_EQ(run.size(), static_cast<std::size_t>(LastWave));
        for (fairness::WaveFormation& f : run) waves.push_back(std::move(f));
    }
    std::vector<fairness::FairnessVerdict> verdicts(waves.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < waves.size(); i = next++) verdicts[i] = fairness::Prove(stage.Moves(), waves[i]);
    };
    std::thread helper(work);
    work();
    helper.join();

    int ghosts = 0;
    for (std::size_t i = 0; i < waves.size(); ++i) {
        EXPECT_TRUE(verdicts[i].passable) << "seed " << waves[i].seed << " wave " << waves[i].wave << ": "
                                          << verdicts[i].Describe(waves[i]);
        ghosts += static_cast<int>(waves[i].obstacles.size());
    }
    EXPECT_GT(ghosts, Seeds * LastWave) << "the waves tried hold ghosts to prove against";
}

TEST(ShippedWaves, AGhostTurnsDeadlyInSightAndClearOfWhereTheCharacterTurns) {
    // Where a ghost turns deadly it must not already touch the character at either wall (where
    // the character turns, up to one move past the touch), and it must have been in sight,
    // inside the walls, for the second before.
    const fairness::FairnessStage& stage = GameStage();
    const fairness::CharacterMoves& m = stage.Moves();
    const float overshoot = std::max(m.groundSpeed, m.airSpeed) * m.frameTime;
    const float innerWall = m.rightTurnX + m.halfWidth + m.offsetX;  // the walls stand alike
    const int second = static_cast<int>(std::lround(1.0f / m.frameTime));
    int released = 0;
    for (int seed = 1; seed <= Seeds; ++seed)
        for (const fairness::WaveFormation& f : stage.RecordWaves(static_cast<std::uint64_t>(seed), LastWave))
            for (const fairness::ObstacleTrack& o : f.obstacles) {
                if (o.wave != f.wave) continue;
                std::size_t first = 0;
                while (first < o.deadly.size() && !o.deadly[first]) ++first;
                if (first >= o.deadly.size()) continue;
                SCOPED_TRACE("seed " + std::to_string(seed) + " wave " + std::to_string(f.wave));
                ++released;
                const float x = o.x[first] + o.offsetX;
                const float touch = m.halfWidth + o.halfWidth;
                for (const float turnX : {m.leftTurnX, m.rightTurnX}) {
                    const float nearest = std::clamp(x - m.offsetX, turnX - overshoot, turnX + overshoot);
                    EXPECT_GT(std::fabs(x - (nearest + m.offsetX)), touch) << "deadly at x " << o.x[first];
                }
                ASSERT_GE(first, static_cast<std::size_t>(second));
                float farthest = 0.0f;
                for (std::size_t k = first - static_cast<std::size_t>(second); k <= first; ++k)
                    farthest = std::max(farthest, std::fabs(o.x[k] + o.offsetX) + o.halfWidth);
                EXPECT_LE(farthest, innerWall) << "out of sight in the second before it turns deadly";
            }
    EXPECT_GT(released, Seeds * LastWave);
}

}  // namespace
}  // namespace murk::testing
