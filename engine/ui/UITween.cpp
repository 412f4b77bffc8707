// UITween: a linear progress between closed (0) and open (1), moved one tick at a time and
// shaped by the ease curve. Because the progress is linear, toggling mid-way simply turns
// around from where it is.
#include "engine/ui/UITween.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace engine {

float UITween::Eased() const {
    const float p = m_progress;
    if (ease.Keys().empty()) return p * p * (3.0f - 2.0f * p);
    return ease.Evaluate(p);
}

void UITween::ApplyScale() {
    const float s = closedScale + (1.0f - closedScale) * Eased();
    Transform& transform = GetTransform();
    transform.SetLocalScale({s, s, transform.LocalScale().z});
}

bool UITween::IsAnimating() const { return m_progress != (isOpen ? 1.0f : 0.0f); }

float UITween::Opacity() const { return std::clamp(Eased(), 0.0f, 1.0f); }

void UITween::OnCreate() {
    m_progress = isOpen ? 1.0f : 0.0f;
    ApplyScale();
    if (!isOpen) Object().SetActive(false);
}

void UITween::Toggle() {
    isOpen = !isOpen;
    SceneObject& object = Object();
    if (isOpen) {
        // Active first: an inactive object gets no OnFrame, so the opening could never run.
        if (!object.ActiveSelf()) object.SetActive(true);
        if (duration <= 0.0f) m_progress = 1.0f;
        ApplyScale();
        return;
    }
    // A panel nobody can see (no duration, hidden with its parent, or opened and closed again
    // before a frame moved it) closes at once: its OnFrame would have nothing left to animate,
    // so nothing would ever deactivate it, and its buttons would stay live while invisible.
    if (duration <= 0.0f || !object.ActiveInHierarchy() || m_progress == 0.0f) {
        m_progress = 0.0f;
        ApplyScale();
        object.SetActive(false);
    }
}

void UITween::OnFrame() {
    if (!IsAnimating()) return;
    const float step = duration > 0.0f ? Time::FrameTime() / duration : 1.0f;
    m_progress = isOpen ? std::min(1.0f, m_progress + step) : std::max(0.0f, m_progress - step);
    ApplyScale();
    // Deactivate only once the closing has been shown to its end.
    if (!isOpen && m_progress == 0.0f) Object().SetActive(false);
}

}  // namespace engine
