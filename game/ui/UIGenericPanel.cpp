// A panel's opening and closing, and the buttons that close it.
#include "game/ui/UIGenericPanel.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UITween.h"

namespace murk {

void UIGenericPanel::OnCreate() {
    if (okayButton) okayButton->OnClick().Subscribe(this, &UIGenericPanel::Hide);
    if (closeButton) closeButton->OnClick().Subscribe(this, &UIGenericPanel::Hide);
}

void UIGenericPanel::OnDestroy() {
    if (okayButton) okayButton->OnClick().Unsubscribe(this, &UIGenericPanel::Hide);
    if (closeButton) closeButton->OnClick().Unsubscribe(this, &UIGenericPanel::Hide);
}

engine::UITween& UIGenericPanel::Tween() {
    if (!_tween) _tween = Object().GetComponent<engine::UITween>();
    return *_tween;
}

void UIGenericPanel::Show() { Tween().Toggle(); }

void UIGenericPanel::Hide() { Tween().Toggle(); }

}  // namespace murk
