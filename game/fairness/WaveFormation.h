// What one wave puts on the stage that can kill, tick by tick: every obstacle's box, where it
// is and whether it is deadly, from the tick the wave starts until the last of the wave's own
// obstacles can no longer touch the character. Made by FairnessStage::RecordWaves from the real
// spawning systems; read by the fairness prover, and written by hand in tests.
#pragma once

#include "game/fairness/ObstacleTrack.h"

#include <cstdint>
#include <vector>

namespace murk::fairness {

struct WaveFormation {
    std::uint64_t seed = 0;
    int wave = 0;
    std::int64_t startTick = 0;  // the game tick of index 0 (the wave's first placing)
    int ticks = 0;               // how many ticks every track holds
    std::vector<ObstacleTrack> obstacles;
};

}  // namespace murk::fairness
