// Game time. The loop advances it one fixed tick at a time; game code never reads the wall clock.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // Length of one tick in seconds (1/60 unless the settings say otherwise).
    static float FrameTime() { return s_frameTime; }
    // Seconds of game time since the scene started: ticks elapsed times the tick length.
    static double GameTime() { return static_cast<double>(s_tick) * s_frameTime; }
    static std::int64_t Tick() { return s_tick; }

    // Driven by the loop (and by tests).
    static void Reset(float frameTime = 1.0f / 60.0f) { s_frameTime = frameTime; s_tick = 0; }
    static void Advance() { ++s_tick; }

private:
    inline static float s_frameTime = 1.0f / 60.0f;
    inline static std::int64_t s_tick = 0;
};

}  // namespace engine
