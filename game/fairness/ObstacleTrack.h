// One obstacle of a wave formation, tick by tick: its collider box, where it is, and whether it
// can kill at that tick.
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

}  // namespace murk::fairness
