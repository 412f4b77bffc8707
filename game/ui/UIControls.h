// The hint over the two screen halves for new players: "JUMP" with the jump picture on the side
// the character runs toward, the turn arrow on the other. It decides nothing; the player's
// rules say when it shows, which side jumps, and when it goes.
//
// Scene data ("UIControls"), on the hint's own object (Show/Hide switch that object):
//   leftText, rightText        {"ref": ...} Text over each half
//   leftImage, rightImage      {"ref": ...} Image over each half
//   leftArrowSprite            "sprites/arrow_left.png"
//   rightArrowSprite           "sprites/arrow_right.png"
//   jumpSprite                 "sprites/icon_jump.png"
#pragma once

#include "engine/data/Assets.h"
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/IOnScreenControlDisplay.h"

namespace murk {

class UIControls : public engine::Component, public IOnScreenControlDisplay {
public:
    static constexpr const char* LeftStr = "LEFT";
    static constexpr const char* RightStr = "RIGHT";
    static constexpr const char* JumpStr = "JUMP";

    engine::Text* leftText = nullptr;
    engine::Text* rightText = nullptr;
    engine::Image* leftImage = nullptr;
    engine::Image* rightImage = nullptr;
    const engine::Sprite* leftArrowSprite = nullptr;
    const engine::Sprite* rightArrowSprite = nullptr;
    const engine::Sprite* jumpSprite = nullptr;

    static void DescribeFields(engine::FieldList<UIControls>& f) {
        f.Add("leftText", &UIControls::leftText);
        f.Add("rightText", &UIControls::rightText);
        f.Add("leftImage", &UIControls::leftImage);
        f.Add("rightImage", &UIControls::rightImage);
        f.Add("leftArrowSprite", &UIControls::leftArrowSprite);
        f.Add("rightArrowSprite", &UIControls::rightArrowSprite);
        f.Add("jumpSprite", &UIControls::jumpSprite);
    }

    void Show() override;
    void SetJumpOnLeft() override;
    void SetJumpOnRight() override;
    void Hide() override;

    void OnCreate() override;
};

}  // namespace murk
