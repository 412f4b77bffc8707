// A panel's opening and closing, and the buttons that close it.
#include "game/ui/UIGenericPanel.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UITween.h"
#include "game/ui/RequireReference.h"

namespace murk {

void UIGenericPanel::DescribeFields(engine::FieldList<UIGenericPanel>& f) {
    f.Add("okayButton", &UIGenericPanel::okayButton);
    f.Add("closeButton", &UIGenericPanel::closeButton);
    f.Requires<engine::UITween>();
}

void UIGenericPanel::OnCreate() {
    RequireReference(Object().GetComponent<engine::UITween>(), "UIGenericPanel", Object(), "a UITween beside it");
    _buttonClicks = {OnOkayRequested().Connect(this, &UIGenericPanel::Hide),
                     OnCloseRequested().Connect(this, &UIGenericPanel::Hide)};
}

void UIGenericPanel::OnDestroy() {
    for (engine::Connection& c : _buttonClicks) c.Disconnect();
}

engine::UITween& UIGenericPanel::Tween() {
    if (!_tween) _tween = Object().GetComponent<engine::UITween>();
    return *_tween;
}

// Each moves the tween only from the other state. A bare toggle would let a second tap on a
// button of a panel that is still closing open the panel again, over the game, with nobody
// left to answer it.
void UIGenericPanel::Show() {
    if (!Tween().IsOpen()) Tween().Toggle();
}

void UIGenericPanel::Hide() {
    if (Tween().IsOpen()) Tween().Toggle();
}

}  // namespace murk
