// Where the prover's model of the character is after a tick: what PlayChoices reports, so a
// test can hold the model against the real character playing the same choices.
#pragma once

namespace murk::fairness {

struct CharacterState {
    float x = 0;
    float y = 0;
    bool runsRight = true;
    bool jumping = false;
};

}  // namespace murk::fairness
