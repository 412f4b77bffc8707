// The shipped waves, proved: every wave from 1 to 40 of many seeds leaves the player a way
// through from every start. Recording is quick (about a millisecond a wave); proving takes some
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

}  // namespace
}  // namespace murk::testing
