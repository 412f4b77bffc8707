// The few functions of the C maths library the simulation needs, written here from + - * / and
// exact steps (frexp, ldexp, floor, fmod), which IEEE 754 rounds the same way everywhere. The
// library's own sin, cos, log2 and exp2 are only required to be close, and differ between
// library versions, platforms and the browser build, so a replay would drift by a float step.
// Results are within a few ulps of the true value (accuracy is not the point; sameness is), and
// exact where a game relies on it: a multiple of 90 degrees gives exactly 0 or +-1, and Exp2
// of a whole number and Log2 of a power of two are exact.
// sqrt needs no copy: IEEE 754 requires it correctly rounded.
#pragma once

namespace engine {

class PortableMath {
public:
    static float SinDegrees(float degrees);
    static float CosDegrees(float degrees);
    // Not finite or not above 0: as the library would (-inf for 0, NaN below it).
    static double Log2(double x);
    static double Exp2(double x);
    static double Log(double x);
};

}  // namespace engine
