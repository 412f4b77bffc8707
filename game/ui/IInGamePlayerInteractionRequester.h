// How the player's rules ask the player a question without knowing any widget.
#pragma once

#include "engine/core/Task.h"

namespace murk {

class IInGamePlayerInteractionRequester {
public:
    virtual ~IInGamePlayerInteractionRequester() = default;
    // Completes once, with true when the player chose to pay coinAmount coins and go on.
    // The question is asked also when the purse is too small (canAfford false).
    virtual engine::Task<bool> AskPlayerContinueAfterPayingCoins(int coinAmount, bool canAfford) = 0;
};

}  // namespace murk
