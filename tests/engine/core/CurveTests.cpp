// Designer curves: Hermite segments through the keys with their tangents, flat outside.
#include "engine/core/Curve.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct CurveCase {
    const char* name;
    std::vector<CurveKey> keys;
    float time;
    float expected;
};

class CurveEvaluate : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveEvaluate, MatchesHermite) {
    const CurveCase& c = GetParam();
    EXPECT_NEAR(Curve(c.keys).Evaluate(c.time), c.expected, 1e-5f) << c.name << " at " << c.time;
}

const std::vector<CurveKey> EaseInOut{{0, 0, 0, 0}, {1, 1, 0, 0}};
const std::vector<CurveKey> Line{{0, 0, 1, 1}, {2, 2, 1, 1}};
// Written out of order on purpose: the curve sorts its keys.
const std::vector<CurveKey> Steps{{2, 5, 0, 0}, {0, 1, 0, 0}, {1, 3, 0, 0}};
// Tangents count per unit of time, so a segment twice as long bends twice as far.
const std::vector<CurveKey> Bump{{0, 0, 0, 4}, {2, 0, -4, 0}};

INSTANTIATE_TEST_SUITE_P(
    Keys, CurveEvaluate,
    ::testing::Values(CurveCase{"no keys", {}, 0.3f, 0.0f}, CurveCase{"one key", {{1, 7, 3, 3}}, -4.0f, 7.0f},
                      CurveCase{"one key", {{1, 7, 3, 3}}, 9.0f, 7.0f},
                      CurveCase{"ease before", EaseInOut, -1.0f, 0.0f}, CurveCase{"ease start", EaseInOut, 0.0f, 0.0f},
                      CurveCase{"ease quarter", EaseInOut, 0.25f, 0.15625f},
                      CurveCase{"ease middle", EaseInOut, 0.5f, 0.5f}, CurveCase{"ease end", EaseInOut, 1.0f, 1.0f},
                      CurveCase{"ease after", EaseInOut, 3.0f, 1.0f}, CurveCase{"line", Line, 0.5f, 0.5f},
                      CurveCase{"line", Line, 1.5f, 1.5f}, CurveCase{"steps at key", Steps, 1.0f, 3.0f},
                      CurveCase{"steps between", Steps, 0.5f, 2.0f}, CurveCase{"steps between", Steps, 1.5f, 4.0f},
                      CurveCase{"steps before", Steps, -5.0f, 1.0f}, CurveCase{"steps after", Steps, 3.0f, 5.0f},
                      // h10(0.5) * span * 4 + h11(0.5) * span * -4 = 0.125*8 + 0.125*8
                      CurveCase{"bump middle", Bump, 1.0f, 2.0f}));

}  // namespace
}  // namespace engine
