// The fairness prover: does a wave leave the player a way through? It plays the character's
// moves (CharacterMoves) against a wave's obstacles (WaveFormation), tick by tick, trying at
// every tick each thing a player can do: nothing (run on, or let go), turn, jump (a held jump
// side is a jump on the tick after landing), or turn and jump at once. The character's state
// is small (its x on a fine grid whose step divides both of its per-tick moves, its direction
// and how far into a jump it is), so the prover works backwards over every state at once: a
// state wins at a tick when it touches nothing there and some choice leads to a winning state
// at the next tick; every state alive at the formation's last tick wins.
//
// A wave is passable when every start wins: the character at any x between the walls, running
// either way, on the ground or at any tick of a jump, at the wave's first tick. For an unpassable wave the verdict
// names one losing start, the tick by which every way from it has touched an obstacle, and the
// obstacles it touches then. The room of a passable wave is the fewest winning states at any
// one of its ticks (out of every state the character has): the narrow place of the wave.
#pragma once

#include "game/fairness/CharacterMoves.h"
#include "game/fairness/WaveFormation.h"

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

FairnessVerdict Prove(const CharacterMoves& moves, const WaveFormation& formation);

// One tick's choice of the player; a turn the wall ignores and a jump while jumping do nothing.
struct PlayerChoice {
    bool turn = false;
    bool jump = false;
};
struct CharacterState {
    float x = 0;
    float y = 0;
    bool runsRight = true;
    bool jumping = false;
};
// The character as the prover plays it, from a start on the ground: after each choice, the
// state the next tick's physics step leaves (the choice is taken where the game takes input,
// after one physics step and before the next).
std::vector<CharacterState> PlayChoices(const CharacterMoves& moves, float startX, bool runsRight,
                                        const std::vector<PlayerChoice>& choices);

}  // namespace murk::fairness
