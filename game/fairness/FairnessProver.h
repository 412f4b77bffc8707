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
#include "game/fairness/CharacterState.h"
#include "game/fairness/FairnessVerdict.h"
#include "game/fairness/PlayerChoice.h"
#include "game/fairness/WaveFormation.h"

#include <vector>

namespace murk::fairness {

FairnessVerdict Prove(const CharacterMoves& moves, const WaveFormation& formation);

// The character as the prover plays it, from a start on the ground: after each choice, the
// state the next tick's physics step leaves (the choice is taken where the game takes input,
// after one physics step and before the next).
std::vector<CharacterState> PlayChoices(const CharacterMoves& moves, float startX, bool runsRight,
                                        const std::vector<PlayerChoice>& choices);

}  // namespace murk::fairness
