// The run's one seeded random generator. Same seed, same sequence, on every machine:
// the generator and the mapping to ranges are our own, not the standard library's distributions.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // Uniform in [a, b], both ends included.
    static float Float(float a, float b);
    // Uniform in [a, b), b excluded; returns a when b <= a.
    static int Int(int a, int b);
    static std::uint64_t NextBits();
    // The seed of the last Seed() (0 before any), for a generator of its own that must follow
    // the run's seed without drawing from the run's sequence, which would shift the game.
    static std::uint64_t SeedValue();
};

}  // namespace engine
