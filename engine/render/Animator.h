// Animator: bool and trigger parameters by an id derived from the name once, and a small state
// machine from scene data that picks which sprite frames the sibling SpriteRenderer shows.
//
// Scene data:
//   "states": [{"name": "Run", "frames": ["sprites/run_0.png", ...], "fps": 12, "loop": true}, ...]
//   "transitions": [{"from": "Run" | "Any", "to": "Jump", "conditions": [{"param": "IsJumping",
//                   "kind": "bool", "value": true} | {"param": "Die", "kind": "trigger"}]}]
//   "defaultState": "Idle"
// Transitions are tested every tick in order; a transition fires when all its conditions hold
// and consumes the triggers it used. A state that does not loop holds its last frame.
#pragma once

#include "engine/data/Assets.h"
#include "engine/scene/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SpriteRenderer;

struct AnimatorState {
    std::string name;
    std::vector<const Sprite*> frames;
    float fps = 10.0f;
    bool loop = true;
};

struct AnimatorCondition {
    std::string param;
    std::string kind = "bool";  // "bool" or "trigger"
    bool value = true;
};

struct AnimatorTransition {
    std::string from = "Any";
    std::string to;
    std::vector<AnimatorCondition> conditions;
};

class Animator : public Component {
public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;

    static int StringToHash(std::string_view name);

    void SetBool(int id, bool value);
    bool GetBool(int id) const;
    void SetTrigger(int id);
    void ResetTrigger(int id);
    const std::string& CurrentStateName() const;

    void OnCreate() override;
    void OnFrame() override;
};

}  // namespace engine
