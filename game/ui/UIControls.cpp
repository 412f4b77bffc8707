// The controls hint's two layouts.
#include "game/ui/UIControls.h"

#include "engine/scene/SceneObject.h"
#include "game/ui/RequireReference.h"

namespace murk {

// The sprites may be left empty (an empty picture); the labels and pictures may not.
void UIControls::OnCreate() {
    RequireReference(leftText, "UIControls", Object(), "leftText");
    RequireReference(rightText, "UIControls", Object(), "rightText");
    RequireReference(leftImage, "UIControls", Object(), "leftImage");
    RequireReference(rightImage, "UIControls", Object(), "rightImage");
}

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
