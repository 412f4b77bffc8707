// The sample's click counter.
#include "app/sample/SampleClickCounter.h"

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace murk {

namespace {
// Holds the click total in memory between creation and destruction, so clicks made before an
// abnormal exit are lost.
constexpr const char* kClicksKey = "SampleClicks";
}

void SampleClickCounter::OnCreate() {
    m_clicks = engine::Preferences::GetInt(kClicksKey, 0);
    // A stored zero leaves the label's initial text alone; a stored 3 shows "Clicked 3" before any
    // click.
    if (m_clicks > 0 && label) label->SetText(prefix + std::to_string(m_clicks));
    m_button = GetComponent<engine::Button>();
    if (m_button) m_button->OnClick().Subscribe(this, &SampleClickCounter::OnClicked);
}

void SampleClickCounter::OnDestroy() {
    // Must name the same object and method as in OnCreate, or the button would keep calling a
    // destroyed counter.
    if (m_button) m_button->OnClick().Unsubscribe(this, &SampleClickCounter::OnClicked);
    engine::Preferences::SetInt(kClicksKey, m_clicks);
}

void SampleClickCounter::OnClicked() {
    ++m_clicks;
    if (label) label->SetText(prefix + std::to_string(m_clicks));
    engine::Log::Info("sample: {} clicked {} times", Object().Name(), m_clicks);
}

}  // namespace murk
