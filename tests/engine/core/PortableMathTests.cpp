// Our own sin, cos, log2 and exp2: exact where the game relies on it, close to the library's
// everywhere else, and the same bits on every build (a few results are pinned by their bits, so
// a build whose arithmetic differs fails here before it fails a replay).
#include "engine/core/PortableMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

TEST(PortableMath, QuarterTurnsAreExact) {
    struct Case {
        float degrees, sin, cos;
    };
    const Case cases[] = {{0, 0, 1},    {90, 1, 0},     {180, 0, -1},   {270, -1, 0},  {360, 0, 1},
                          {-90, -1, 0}, {450, 1, 0},    {-180, 0, -1},  {720, 0, 1},   {-630, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(PortableMath::SinDegrees(c.degrees), c.sin) << c.degrees;
        EXPECT_EQ(PortableMath::CosDegrees(c.degrees), c.cos) << c.degrees;
    }
}

TEST(PortableMath, CloseToTheLibraryEverywhere) {
    for (int i = -7200; i <= 7200; ++i) {
        const float degrees = static_cast<float>(i) * 0.173f;
        const double radians = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
        EXPECT_NEAR(PortableMath::SinDegrees(degrees), std::sin(radians), 2e-7) << degrees;
        EXPECT_NEAR(PortableMath::CosDegrees(degrees), std::cos(radians), 2e-7) << degrees;
    }
    for (int i = 1; i <= 4000; ++i) {
        const double x = static_cast<double>(i) * 0.0137;
        EXPECT_NEAR(PortableMath::Log2(x), std::log2(x), 1e-13) << x;
        EXPECT_NEAR(PortableMath::Log(x), std::log(x), 1e-13) << x;
        const double y = static_cast<double>(i - 2000) * 0.0071;
        EXPECT_NEAR(PortableMath::Exp2(y) / std::exp2(y), 1.0, 1e-14) << y;
    }
}

TEST(PortableMath, PowersOfTwoAndTheEdgesAreExact) {
    for (int e = -60; e <= 60; ++e) {
        EXPECT_EQ(PortableMath::Log2(std::ldexp(1.0, e)), static_cast<double>(e));
        EXPECT_EQ(PortableMath::Exp2(static_cast<double>(e)), std::ldexp(1.0, e));
    }
    EXPECT_EQ(PortableMath::Log2(0.0), -INFINITY);
    EXPECT_TRUE(std::isnan(PortableMath::Log2(-1.0)));
    EXPECT_EQ(PortableMath::Exp2(2000.0), INFINITY);
    EXPECT_EQ(PortableMath::Exp2(-2000.0), 0.0);
    EXPECT_TRUE(std::isnan(PortableMath::SinDegrees(INFINITY)));
}

TEST(PortableMath, TheSameBitsOnEveryBuild) {
    // Taken from the first build; any build that gives other bits plays another game.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(PortableMath::SinDegrees(30.0f)), 0x3f000000u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(PortableMath::SinDegrees(17.5f)), 0x3e99f61cu);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(PortableMath::CosDegrees(-123.25f)), 0xbf0c5cf2u);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(PortableMath::Log2(960.0 / 1080.0)), 0xbfc5c01a39fbd68bull);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(PortableMath::Exp2(-0.3)), 0x3fe9fdf8bcce533full);
}

}  // namespace
}  // namespace engine
