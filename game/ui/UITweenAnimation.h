// The show/hide animation of a group of widgets (the menu's buttons): a bool parameter by the
// id the engine's Animator derives from its name, played by an open/close tween. Setting
// "IsShown" to true opens the tween, false closes it; setting it to what it already is does
// nothing, so the tween's toggle never runs the wrong way.
//
// Scene data ("UITweenAnimation"), usually on the same object as its tween:
//   tween      {"ref": ...} UITween; null: the one on this component's own object
//   parameter  "IsShown"     name of the bool parameter that drives the tween
// The parameter starts as the tween starts (open or closed).
#pragma once

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class UITween;
}

namespace murk {

class UITweenAnimation : public engine::Component {
public:
    engine::UITween* tween = nullptr;
    std::string parameter = "IsShown";

    static void DescribeFields(engine::FieldList<UITweenAnimation>& f) {
        f.Add("tween", &UITweenAnimation::tween);
        f.Add("parameter", &UITweenAnimation::parameter);
    }

    // Other ids move nothing and read false.
    void SetBool(int id, bool value);
    bool GetBool(int id) const;

    void OnCreate() override;

private:
    engine::UITween& Tween();

    int _parameterId = 0;
    bool _value = false;
};

}  // namespace murk
