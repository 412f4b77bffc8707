// The sample's click counter.
#include "app/sample/SampleClickCounter.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace murk {

void SampleClickCounter::OnCreate() {
    m_button = GetComponent<engine::Button>();
    if (m_button) m_button->OnClick().Subscribe(this, &SampleClickCounter::OnClicked);
}

void SampleClickCounter::OnDestroy() {
    if (m_button) m_button->OnClick().Unsubscribe(this, &SampleClickCounter::OnClicked);
}

void SampleClickCounter::OnClicked() {
    ++m_clicks;
    if (label) label->SetText(prefix + std::to_string(m_clicks));
    engine::Log::Info("sample: {} clicked {} times", Object().Name(), m_clicks);
}

}  // namespace murk
