// Animator: bool and trigger parameters by an id derived from the name once, and a small state
// machine from scene data that picks which sprite frames the sibling SpriteRenderer shows.
//
// Scene data:
//   "states": [{"name": "Run", "frames": ["sprites/run_0.png", ...], "fps": 12, "loop": true}, ...]
//   "transitions": [{"from": "Run" | "Any", "to": "Jump", "afterEnd": false, "conditions":
//                   [{"param": "IsJumping", "kind": "bool", "value": true} | {"param": "Die", "kind": "trigger"}]}]
//   "defaultState": "Idle"
// Transitions are tested every tick in order; a transition fires when all its conditions hold
// and consumes the triggers it used (a trigger nothing used stays set until one does, or until
// ResetTrigger). A state that does not loop plays its frames once and holds its last frame.
// "afterEnd" makes a transition wait until the current state's frames have played through:
// it may fire at the first tick at which the last frame has been shown for its whole duration
// (frame count / fps seconds after the state was entered; for a looping state, after its first
// round), and from then on for as long as the state lasts, together with its conditions if any.
#pragma once

#include "engine/data/Assets.h"
#include "engine/scene/Component.h"

#include <string>
#include <string_view>
#include <utility>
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
    bool afterEnd = false;  // also waits for the current state's frames to have played through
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

private:
    struct ResolvedCondition {
        int id;
        bool trigger;
        bool value;
    };
    struct ResolvedTransition {
        int from;  // state index, -1 for "Any"
        int to;    // state index, -1 when unknown (never fires)
        bool hasTrigger;
        bool afterEnd;
        std::vector<ResolvedCondition> conditions;
    };

    // Names are turned into indices and ids once; redone only if the designer lists change
    // size (a test or a script filling them after AddComponent).
    bool Resolve();  // true when it (re)entered the default state
    bool Holds(const ResolvedTransition& transition) const;
    void Enter(int state);
    // The frame the current state shows after m_ticksInState ticks, before looping or holding.
    long FrameIndex() const;
    bool PlayedThrough() const;
    void ShowFrame();

    std::vector<std::pair<int, bool>> m_bools;
    std::vector<int> m_triggers;  // set and not yet consumed
    std::vector<ResolvedTransition> m_resolved;
    std::size_t m_resolvedStates = 0;
    std::size_t m_resolvedTransitions = 0;
    bool m_isResolved = false;
    int m_state = -1;
    long m_ticksInState = 0;  // ticks since the state was entered: 0 on the tick it was entered
    SpriteRenderer* m_renderer = nullptr;
};

}  // namespace engine
