// The continue question after the first death: the price of a continue, coloured by whether the
// purse holds it, a pay (okay) button that only works when it does, and a close button.
//
// Scene data ("UIContinuePanel"): the fields of UIGenericPanel (okayButton = ContinueOkayButton,
// closeButton = ContinueCloseButton; both needed) and
//   coinCostText       {"ref": ...}  Text of the price
//   canAffordColor     [r, g, b, a]  price colour when the player can pay
//   cannotAffordColor  [r, g, b, a]  price colour when the player cannot
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"
#include "game/ui/UIGenericPanel.h"

namespace murk {

class UIContinuePanel : public UIGenericPanel {
public:
    engine::Text* coinCostText = nullptr;
    engine::Color canAffordColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color cannotAffordColor{1.0f, 0.25f, 0.25f, 1.0f};

    static void DescribeFields(engine::FieldList<UIContinuePanel>& f) {
        f.Add("okayButton", &UIGenericPanel::okayButton);
        f.Add("closeButton", &UIGenericPanel::closeButton);
        f.Add("coinCostText", &UIContinuePanel::coinCostText);
        f.Add("canAffordColor", &UIContinuePanel::canAffordColor);
        f.Add("cannotAffordColor", &UIContinuePanel::cannotAffordColor);
        f.Requires<engine::UITween>();
    }

    using UIGenericPanel::Show;
    // Fills in the price and its colour, lets the pay button work only when the player can pay,
    // then opens the panel.
    void Show(int coinCost, bool canPlayerAfford);
};

}  // namespace murk
