// Filling in the continue question.
#include "game/ui/UIContinuePanel.h"

#include <string>

namespace murk {

void UIContinuePanel::Show(int coinCost, bool canPlayerAfford) {
    coinCostText->SetText(std::to_string(coinCost));
    coinCostText->SetColor(canPlayerAfford ? canAffordColor : cannotAffordColor);
    // A player who cannot pay can only close.
    okayButton->SetInteractable(canPlayerAfford);
    Show();
}

}  // namespace murk
