// The log's line format and counts, and the random generator's determinism and ranges.
#include "support/CoreTest.h"

#include "engine/core/Random.h"

#include <gmock/gmock.h>

#include <climits>
#include <set>
#include <thread>
#include <vector>

namespace engine {
namespace {

using ::testing::ElementsAre;

// Checks logged lines as text, together with the error count, and then draws from the seeded
// random generator. The fixture's log object collects what Log writes, split into infos and
// errors, and the game time in each line comes from Time::Advance. Log and Random are both static,
// so the tests reset the counts or set a seed before relying on them.
class LogTest : public testing::CoreTest {};

TEST_F(LogTest, LinesCarryTheGameTimeAndTheLevel) {
    for (int i = 0; i < 75; ++i) Time::Advance();  // 1.25 s
    Log::Info("Wave {} has time {}", 3, 12.5);
    Log::Error("Wrong waveNum = 0 for starting");
    EXPECT_THAT(log.Infos(), ElementsAre("[1.250] info: Wave 3 has time 12.5"));
    EXPECT_THAT(log.Errors(), ElementsAre("[1.250] error: Wrong waveNum = 0 for starting"));
}

TEST_F(LogTest, WithoutASinkLinesGoToStandardError) {
    // An empty sink takes the place of the fixture's, which sends the line to standard error with
    // a newline added.
    Log::SetSink({});
    ::testing::internal::CaptureStderr();
    Log::Info("Starting spawning routine");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[0.000] info: Starting spawning routine\n");
}

TEST_F(LogTest, ErrorLinesAreCountedFromEveryThread) {
    // The count is static, so errors logged by earlier tests would otherwise be added to the 200.
    Log::ResetCounts();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) Log::Error("worker line");
        });
    // All threads must be done before the count and the lines are read: 4 threads of 50 lines make
    // 200.
    for (auto& t : threads) t.join();
    Log::Info("not an error");
    EXPECT_EQ(Log::ErrorCount(), 200);
    EXPECT_EQ(log.Errors().size(), 200u);
    for (const auto& line : log.Errors()) EXPECT_EQ(line, "[0.000] error: worker line");
    Log::ResetCounts();
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST(RandomTest, TheSequenceOfASeedIsFixedOnEveryMachine) {
    // xoshiro256** seeded by splitmix64; a change here changes every recorded game.
    Random::Seed(42);
    EXPECT_EQ(Random::NextBits(), 0x15780b2e0c2ec716ull);
    EXPECT_EQ(Random::NextBits(), 0x6104d9866d113a7eull);
    EXPECT_EQ(Random::NextBits(), 0xae17533239e499a1ull);

    Random::Seed(7);
    std::vector<float> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Float(-1, 1) + static_cast<float>(Random::Int(0, 100)));
    Random::Seed(7);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(first[i], Random::Float(-1, 1) + static_cast<float>(Random::Int(0, 100)));
}

TEST(RandomTest, FloatStaysWithinBothEnds) {
    Random::Seed(1);
    // Both start outside the range on the far side, so the first draw replaces them.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 20000; ++i) {
        const float f = Random::Float(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
    }
    // Each outer band is a hundredth of the range, so about 200 of the 20000 draws should land in
    // it.
    EXPECT_LT(lowest, 1.51f);
    EXPECT_GT(highest, 2.49f);
    EXPECT_EQ(Random::Float(3, 3), 3);
    // Reversed ends are accepted, and the result still lies between them.
    const float reversed = Random::Float(2, 1);
    EXPECT_GE(reversed, 1);
    EXPECT_LE(reversed, 2);
}

struct IntCase {
    int a;
    int b;
};

class RandomIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(RandomIntTest, IntCoversTheRangeAndNeverReturnsTheUpperEnd) {
    const IntCase c = GetParam();
    Random::Seed(99);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Int(c.a, c.b);
        ASSERT_GE(v, c.a);
        ASSERT_LT(v, c.b);
        seen.insert(v);
    }
    // Widened before subtracting, because INT_MAX - INT_MIN overflows an int. Only ranges of up to
    // 10 values are checked for full coverage; 2000 draws could never fill the widest one.
    if (static_cast<long long>(c.b) - c.a <= 10) {
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.b - c.a));
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntTest,
                         ::testing::Values(IntCase{0, 1}, IntCase{0, 3}, IntCase{-5, 5}, IntCase{1, 11},
                                           IntCase{INT_MIN, INT_MAX}));

TEST(RandomTest, IntOfAnEmptyRangeIsItsLowerEnd) {
    EXPECT_EQ(Random::Int(5, 5), 5);
    // With the ends reversed the first argument is returned, unlike Float, which draws between
    // them.
    EXPECT_EQ(Random::Int(5, 2), 5);
}

}  // namespace
}  // namespace engine
