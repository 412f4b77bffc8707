// The wave tables: random opening waves, the endless table cycled and raised to its maximum in
// two steps, and the tables that cannot be played.
#include "engine/core/Random.h"
#include "game/elements/spawning/WaveSpawnInfo.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using murk::WaveSpawnInfo;

// The worked example: three opening waves, two endless entries.
WaveSpawnInfo WorkedExample() {
    WaveSpawnInfo info;
    info.startingWaveValues = {{1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, 6.0f}};
    info.endlessWaveValues = {{10.0f, 20.0f}, {100.0f, 200.0f}};
    return info;
}

TEST(WaveCurves, WorkedExampleRowByRow) {
    engine::Random::Seed(7);
    const WaveSpawnInfo info = WorkedExample();
    struct Row {
        int wave;
        float normalized;
        float expected;  // < 0: drawn from the starting entry
    };
    const Row rows[] = {
        {1, 0.0f, -1}, {2, 0.0f, -1}, {3, 0.0f, -1},  // starting: random in their own pair
        {4, 0.0f, 10.0f},                             // endless[0] at its minimum
        {5, 0.5f, 150.0f},                            // endless[1] halfway
        {6, 0.5f, 15.0f},                             // endless[0] halfway
        {7, 1.0f, 200.0f},                            // endless[1] at its maximum
        {8, 1.0f, 20.0f},   {9, 1.0f, 200.0f}, {30, 1.0f, 20.0f}, {31, 1.0f, 200.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("wave " + std::to_string(row.wave));
        EXPECT_FLOAT_EQ(info.GetEndlessNormalizedValueForDifficulty(row.wave), row.normalized);
        if (row.expected >= 0) {
            // No randomness in the endless phase: the same wave always gives the same value.
            EXPECT_FLOAT_EQ(info.GetSpawnNumber(row.wave), row.expected);
            EXPECT_FLOAT_EQ(info.GetSpawnNumber(row.wave), row.expected);
        } else {
            const auto& pair = info.startingWaveValues[static_cast<std::size_t>(row.wave - 1)];
            bool differed = false;
            const float first = info.GetSpawnNumber(row.wave);
            for (int draw = 0; draw < 50; ++draw) {
                const float v = info.GetSpawnNumber(row.wave);
                EXPECT_GE(v, pair.minVal);
                EXPECT_LE(v, pair.maxVal);
                differed = differed || v != first;
            }
            EXPECT_TRUE(differed) << "every call draws afresh";
        }
    }
}

TEST(WaveCurves, ProgressStepsFollowTheTableLengths) {
    // 0 up to wave S + E - 1, 0.5 from S + E to S + 2E - 1, 1 from S + 2E on.
    for (int starting : {0, 2, 5}) {
        for (int endless : {1, 3, 4}) {
            WaveSpawnInfo info;
            info.startingWaveValues.resize(static_cast<std::size_t>(starting), {1.0f, 1.0f});
            info.endlessWaveValues.resize(static_cast<std::size_t>(endless), {1.0f, 1.0f});
            for (int wave = 1; wave <= starting + 3 * endless + 2; ++wave) {
                const float expected = wave < starting + endless ? 0.0f : wave < starting + 2 * endless ? 0.5f : 1.0f;
                EXPECT_FLOAT_EQ(info.GetEndlessNormalizedValueForDifficulty(wave), expected)
                    << "S=" << starting << " E=" << endless << " wave " << wave;
            }
        }
    }
}

TEST(WaveCurves, SingleEndlessEntryNeverReachesItsMinimum) {
    WaveSpawnInfo info;
    info.startingWaveValues = {{0.0f, 0.0f}};
    info.endlessWaveValues = {{2.0f, 4.0f}};
    EXPECT_FLOAT_EQ(info.GetSpawnNumber(2), 3.0f);
    EXPECT_FLOAT_EQ(info.GetSpawnNumber(3), 4.0f);
    EXPECT_FLOAT_EQ(info.GetSpawnNumber(40), 4.0f);
}

TEST(WaveCurves, EqualEndsAlwaysGiveThatValue) {
    engine::Random::Seed(3);
    WaveSpawnInfo info;
    info.startingWaveValues = {{2.5f, 2.5f}};
    info.endlessWaveValues = {{7.0f, 7.0f}};
    for (int wave = 1; wave < 10; ++wave) EXPECT_FLOAT_EQ(info.GetSpawnNumber(wave), wave == 1 ? 2.5f : 7.0f);
}

TEST(WaveCurves, WithoutOpeningWavesEveryWaveIsEndless) {
    WaveSpawnInfo info;
    info.endlessWaveValues = {{1.0f, 3.0f}, {10.0f, 30.0f}};
    EXPECT_FLOAT_EQ(info.GetSpawnNumber(1), 1.0f);
    EXPECT_FLOAT_EQ(info.GetSpawnNumber(2), 20.0f);
    EXPECT_FLOAT_EQ(info.GetSpawnNumber(4), 30.0f);
}

TEST(WaveCurves, TablesThatCannotBePlayedSayWhy) {
    WaveSpawnInfo info;
    info.startingWaveValues = {{1.0f, 2.0f}, {1.0f, 2.0f}};
    EXPECT_NO_THROW(info.GetSpawnNumber(2));
    try {
        info.GetSpawnNumber(3);
        FAIL() << "an empty endless table reached must not be read";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "wave 3 is past the 2 starting entries and the endless table is empty");
    }
    try {
        info.GetSpawnNumber(0);
        FAIL() << "wave 0 has no entry";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "wave numbers start at 1, was 0");
    }
}

}  // namespace
