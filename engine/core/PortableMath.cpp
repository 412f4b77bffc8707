// Series evaluated in double over a reduced argument, then rounded once to the result's type.
// The order of every operation is fixed by the source (and -ffp-contract=off keeps the compiler
// from fusing any of them), so each result is the same bit pattern on every build.
#include "engine/core/PortableMath.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kSqrtHalf = 0.70710678118654752440;

// sin and cos of t in [0, pi/2], by their Taylor series: 12 terms take the last below 1e-19.
double SinSeries(double t) {
    const double t2 = t * t;
    double term = t;
    double sum = t;
    for (int n = 1; n < 12; ++n) {
        term = -term * t2 / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double CosSeries(double t) {
    const double t2 = t * t;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < 12; ++n) {
        term = -term * t2 / static_cast<double>((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

// sin (wantCos false) or cos of an angle in degrees: reduced to a quarter turn first, in
// degrees, where the reduction is exact for the whole and half degrees games use.
float SinOrCos(float degrees, bool wantCos) {
    // Most transforms are not turned at all, and every position asks: the answer the reduction
    // below comes to for 0 (and -0), without its division and remainder.
    if (degrees == 0.0f) return wantCos ? 1.0f : 0.0f;
    if (!std::isfinite(degrees)) return std::numeric_limits<float>::quiet_NaN();
    double turn = std::fmod(static_cast<double>(degrees), 360.0);  // exact
    if (turn < 0.0) turn += 360.0;
    int quarter = static_cast<int>(std::floor(turn / 90.0));
    double within = turn - 90.0 * quarter;
    if (within < 0.0) {
        within += 90.0;
        --quarter;
    }
    if (within >= 90.0) {
        within -= 90.0;
        ++quarter;
    }
    quarter = ((quarter % 4) + 4) % 4;
    if (wantCos) quarter = (quarter + 1) % 4;  // cos(a) = sin(a + 90)
    const double t = within * (kPi / 180.0);
    // sin over the four quarters: s, c, -s, -c of the angle within the quarter.
    double value = 0.0;
    switch (quarter) {
        case 0: value = within == 0.0 ? 0.0 : SinSeries(t); break;
        case 1: value = within == 0.0 ? 1.0 : CosSeries(t); break;
        case 2: value = within == 0.0 ? 0.0 : -SinSeries(t); break;
        default: value = within == 0.0 ? -1.0 : -CosSeries(t); break;
    }
    return static_cast<float>(value);
}

}  // namespace

float PortableMath::SinDegrees(float degrees) { return SinOrCos(degrees, false); }
float PortableMath::CosDegrees(float degrees) { return SinOrCos(degrees, true); }

double PortableMath::Log2(double x) {
    if (std::isnan(x) || x < 0.0) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0.0) return -std::numeric_limits<double>::infinity();
    if (std::isinf(x)) return x;
    int exponent = 0;
    double m = std::frexp(x, &exponent);  // x = m * 2^exponent, m in [0.5, 1): exact
    if (m < kSqrtHalf) {
        m *= 2.0;
        --exponent;
    }
    if (m == 1.0) return static_cast<double>(exponent);
    // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.172: 14 odd terms reach 1e-22.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double power = s;
    double sum = s;
    for (int k = 1; k < 14; ++k) {
        power *= s2;
        sum += power / static_cast<double>(2 * k + 1);
    }
    return static_cast<double>(exponent) + 2.0 * sum / kLn2;
}

double PortableMath::Exp2(double x) {
    if (std::isnan(x)) return x;
    if (x > 1024.0) return std::numeric_limits<double>::infinity();
    if (x < -1100.0) return 0.0;
    const double whole = std::floor(x);  // exact
    const double fraction = x - whole;   // exact, in [0, 1)
    if (fraction == 0.0) return std::ldexp(1.0, static_cast<int>(whole));
    // e^(f ln 2), f ln 2 < 0.7: 22 terms of the series reach 1e-22.
    const double y = fraction * kLn2;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < 22; ++n) {
        term = term * y / static_cast<double>(n);
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(whole));
}

double PortableMath::Log(double x) { return Log2(x) * kLn2; }

}  // namespace engine
