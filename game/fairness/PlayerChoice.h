// One tick's choice of the player, as the fairness prover plays it: a turn the wall ignores and
// a jump while jumping do nothing.
#pragma once

namespace murk::fairness {

struct PlayerChoice {
    bool turn = false;
    bool jump = false;
};

}  // namespace murk::fairness
