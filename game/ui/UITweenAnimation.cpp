// A bool parameter played by an open/close tween.
#include "game/ui/UITweenAnimation.h"

#include "engine/render/Animator.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UITween.h"
#include "game/ui/RequireReference.h"

namespace murk {

void UITweenAnimation::OnCreate() {
    if (!tween) tween = Object().GetComponent<engine::UITween>();
    RequireReference(tween, "UITweenAnimation", Object(), "tween (or a UITween beside it)");
    _parameterId = engine::Animator::StringToHash(parameter);
    _value = Tween().IsOpen();
}

engine::UITween& UITweenAnimation::Tween() {
    if (!tween) tween = Object().GetComponent<engine::UITween>();
    return *tween;
}

void UITweenAnimation::SetBool(int id, bool value) {
    if (id != _parameterId) return;
    _value = value;
    // The tween only toggles, so it is asked to move only when it stands the other way.
    if (Tween().IsOpen() != value) Tween().Toggle();
}

bool UITweenAnimation::GetBool(int id) const { return id == _parameterId && _value; }

}  // namespace murk
