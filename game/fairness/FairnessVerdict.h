// The fairness prover's answer for one wave: passable or not, the losing start and what ends
// it, and the room of a passable wave (the fewest winning states at one tick).
#pragma once

#include "game/fairness/WaveFormation.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace murk::fairness {

struct FairnessVerdict {
    bool passable = true;
    int starts = 0;          // start states tried
    int losingStarts = 0;    // of them, the ones with no way through
    // The first losing start and what ends it (when not passable).
    float losingStartX = 0;
    bool losingStartRunsRight = false;
    int losingStartJumpTick = 0;         // 0: on the ground
    int contactTick = -1;                // formation tick (0 = the wave's first) of the contact
    // Indices of the obstacles that closed in on it: each ended one of its ways in the last
    // second before the contact.
    std::vector<std::size_t> formation;
    std::int64_t room = 0;               // fewest winning states at one tick
    int roomTick = 0;
    std::int64_t states = 0;             // every state the character can be in, winning or not
    // The grid the character's x lives on, and whether its moves fall on it exactly (when not,
    // a move is rounded to the grid's step).
    float gridStep = 0;
    bool exactGrid = true;

    // One line for a log or a table: "passable, room 1234 at tick 456" or
    // "unpassable: ... from x -1.20 running left on the ground, contact at tick 321 with Ghost (wave 7, ...".
    std::string Describe(const WaveFormation& formation) const;
};

}  // namespace murk::fairness
