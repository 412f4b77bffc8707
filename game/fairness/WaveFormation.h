// What one wave puts on the stage that can kill, tick by tick: every obstacle's box, where it
// is and whether it is deadly, from the tick the wave starts until the last of the wave's own
// obstacles can no longer touch the character. Made by FormationRecorder from the real
// spawning systems; read by the fairness prover, and written by hand in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace murk::fairness {

struct ObstacleTrack {
    std::string name;     // the object's name ("Ghost")
    int wave = 0;         // the wave that placed it
    float halfWidth = 0;  // of its collider box, scale included
    float halfHeight = 0;
    float offsetX = 0;    // of its collider box from its position
    float offsetY = 0;
    // Index 0 is the formation's first tick. x and y are the position the physics step of that
    // tick tests contacts at; deadly says whether its collider takes part in that step.
    std::vector<float> x;
    std::vector<float> y;
    std::vector<std::uint8_t> deadly;
};

struct WaveFormation {
    std::uint64_t seed = 0;
    int wave = 0;
    std::int64_t startTick = 0;  // the game tick of index 0 (the wave's first placing)
    int ticks = 0;               // how many ticks every track holds
    std::vector<ObstacleTrack> obstacles;
};

}  // namespace murk::fairness
