// Animator: parameters by hashed name, transitions tested in order once per tick, and the
// current state's frames shown on the sibling SpriteRenderer at the state's fps.
#include "engine/render/Animator.h"

#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}
}  // namespace

// FNV-1a, 32 bits: the same name gives the same id in every build and every run.
int Animator::StringToHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

void Animator::SetBool(int id, bool value) {
    for (auto& [key, stored] : m_bools) {
        if (key == id) {
            stored = value;
            return;
        }
    }
    m_bools.emplace_back(id, value);
}

bool Animator::GetBool(int id) const {
    for (const auto& [key, stored] : m_bools)
        if (key == id) return stored;
    return false;
}

void Animator::SetTrigger(int id) {
    if (std::find(m_triggers.begin(), m_triggers.end(), id) == m_triggers.end()) m_triggers.push_back(id);
}

void Animator::ResetTrigger(int id) { std::erase(m_triggers, id); }

const std::string& Animator::CurrentStateName() const {
    if (m_state >= 0 && static_cast<std::size_t>(m_state) < states.size()) return states[m_state].name;
    return defaultState.empty() ? EmptyName() : defaultState;
}

void Animator::OnCreate() {
    m_renderer = GetComponent<SpriteRenderer>();
    Resolve();
    ShowFrame();
}

bool Animator::Resolve() {
    auto indexOf = [this](const std::string& name) {
        for (std::size_t i = 0; i < states.size(); ++i)
            if (states[i].name == name) return static_cast<int>(i);
        return -1;
    };
    m_resolved.clear();
    for (const AnimatorTransition& t : transitions) {
        ResolvedTransition r{t.from == "Any" ? -1 : indexOf(t.from), indexOf(t.to), false, t.afterEnd, {}};
        // A transition from a state that does not exist must never fire as if from "Any".
        if (t.from != "Any" && r.from < 0) r.to = -1;
        for (const AnimatorCondition& c : t.conditions) {
            r.conditions.push_back({StringToHash(c.param), c.kind == "trigger", c.value});
            r.hasTrigger = r.hasTrigger || c.kind == "trigger";
        }
        m_resolved.push_back(std::move(r));
    }
    const bool statesChanged = !m_isResolved || m_resolvedStates != states.size();
    m_resolvedStates = states.size();
    m_resolvedTransitions = transitions.size();
    m_isResolved = true;

    if (!statesChanged && m_state >= 0) return false;
    const int start = indexOf(defaultState);
    Enter(start >= 0 ? start : (states.empty() ? -1 : 0));
    return true;
}

bool Animator::Holds(const ResolvedTransition& transition) const {
    for (const ResolvedCondition& c : transition.conditions) {
        if (c.trigger) {
            if (std::find(m_triggers.begin(), m_triggers.end(), c.id) == m_triggers.end()) return false;
        } else if (GetBool(c.id) != c.value) {
            return false;
        }
    }
    return true;
}

void Animator::Enter(int state) {
    m_state = state;
    m_ticksInState = 0;
}

void Animator::OnFrame() {
    // A state entered this tick shows its first frame this tick.
    bool entered = false;
    if (!m_isResolved || m_resolvedStates != states.size() || m_resolvedTransitions != transitions.size())
        entered = Resolve();
    if (!m_renderer) m_renderer = GetComponent<SpriteRenderer>();
    // Counted before the transitions are tested, so "afterEnd" sees the frame this tick would show.
    if (!entered) ++m_ticksInState;

    for (const ResolvedTransition& t : m_resolved) {
        if (t.to < 0) continue;
        if (t.from >= 0 && t.from != m_state) continue;
        // "Any" into the state already playing would restart it every tick while its bool
        // holds; only a trigger (consumed as it fires) may restart it.
        if (t.from < 0 && t.to == m_state && !t.hasTrigger) continue;
        if (t.afterEnd && !PlayedThrough()) continue;
        if (!Holds(t)) continue;
        for (const ResolvedCondition& c : t.conditions)
            if (c.trigger) ResetTrigger(c.id);
        Enter(t.to);
        break;
    }
    ShowFrame();
}

long Animator::FrameIndex() const {
    const AnimatorState& state = states[static_cast<std::size_t>(m_state)];
    const double elapsed = static_cast<double>(m_ticksInState) * Time::FrameTime();
    // The small bias keeps a frame boundary that falls exactly on a tick from rounding down.
    return static_cast<long>(std::floor(elapsed * state.fps + 1e-6));
}

// True from the tick that would show the frame after the last one: the last frame has then been
// shown for its whole duration. A state without frames has nothing to wait for.
bool Animator::PlayedThrough() const {
    if (m_state < 0) return true;
    return FrameIndex() >= static_cast<long>(states[static_cast<std::size_t>(m_state)].frames.size());
}

void Animator::ShowFrame() {
    if (!m_renderer || m_state < 0) return;
    const AnimatorState& state = states[static_cast<std::size_t>(m_state)];
    if (state.frames.empty()) return;
    const long index = FrameIndex();
    const long count = static_cast<long>(state.frames.size());
    const long frame = state.loop ? index % count : std::min(index, count - 1);
    m_renderer->SetSprite(state.frames[static_cast<std::size_t>(std::max(frame, 0L))]);
}

}  // namespace engine
