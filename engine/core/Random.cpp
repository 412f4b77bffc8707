// The run's random generator: xoshiro256** seeded through splitmix64, with our own mapping to
// ranges. The standard distributions differ between library versions, so a replay recorded on one
// machine would not play back on another; these few lines are the same everywhere.
#include "engine/core/Random.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

struct Xoshiro256 {
    std::uint64_t s[4];
};

std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

Xoshiro256 Seeded(std::uint64_t seed) {
    Xoshiro256 g{};
    std::uint64_t state = seed;
    for (auto& word : g.s) word = SplitMix64(state);
    return g;
}

// A run that never seeds still gets a fixed sequence, never a time-based one.
Xoshiro256 s_generator = Seeded(0);
std::uint64_t s_seed = 0;

}  // namespace

void Random::Seed(std::uint64_t seed) {
    s_generator = Seeded(seed);
    s_seed = seed;
}

std::uint64_t Random::SeedValue() { return s_seed; }

std::uint64_t Random::NextBits() {
    auto& s = s_generator.s;
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

float Random::Float(float a, float b) {
    // 53 bits over 2^53 - 1 reaches 1.0 exactly, so both ends can come out, as designers expect.
    constexpr double kTop = static_cast<double>((std::uint64_t{1} << 53) - 1);
    const double unit = static_cast<double>(NextBits() >> 11) / kTop;
    const double value = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * unit;
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    return std::clamp(static_cast<float>(value), lo, hi);
}

int Random::Int(int a, int b) {
    if (b <= a) return a;
    const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Reject the few values below 2^64 mod range so every result is equally likely.
    const std::uint64_t threshold = (0 - range) % range;
    std::uint64_t bits = NextBits();
    while (bits < threshold) bits = NextBits();
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(bits % range));
}

}  // namespace engine
