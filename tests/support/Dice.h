// A small generator of our own for tests that make up many cases: the same cases on every
// machine and library, from one seed.
#pragma once

#include <cstdint>

namespace murk::testing {

struct Dice {
    std::uint64_t state;
    float Uniform(float a, float b) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return a + (b - a) * static_cast<float>(state >> 40) / static_cast<float>(1u << 24);
    }
    int Below(int n) { return static_cast<int>(Uniform(0.0f, static_cast<float>(n))) % n; }
};

}  // namespace murk::testing
