// The controls hint's two layouts.
#include "game/ui/UIControls.h"

#include "engine/scene/SceneObject.h"

namespace murk {

void UIControls::Show() { Object().SetActive(true); }

void UIControls::Hide() { Object().SetActive(false); }

void UIControls::SetJumpOnRight() {
    rightText->SetText(JumpStr);
    rightImage->SetSprite(jumpSprite);
    leftText->SetText(LeftStr);
    leftImage->SetSprite(leftArrowSprite);
}

void UIControls::SetJumpOnLeft() {
    leftText->SetText(JumpStr);
    leftImage->SetSprite(jumpSprite);
    rightText->SetText(RightStr);
    rightImage->SetSprite(rightArrowSprite);
}

}  // namespace murk
