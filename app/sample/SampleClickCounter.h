// Counts the clicks of the sibling button and shows them on a label ("Clicked 3"); the count
// is kept in the preferences store ("SampleClicks"), read when created and written when destroyed,
// so a run shows the preferences surviving a normal shutdown.
#pragma once

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine {
class Button;
}  // namespace engine

namespace murk {

class SampleClickCounter : public engine::Component {
public:
    engine::Text* label = nullptr;
    std::string prefix = "Clicked ";

    static void DescribeFields(engine::FieldList<SampleClickCounter>& f) {
        f.Add("label", &SampleClickCounter::label);
        f.Add("prefix", &SampleClickCounter::prefix);
    }

    void OnCreate() override;
    void OnDestroy() override;
    int Clicks() const { return m_clicks; }

private:
    void OnClicked();
    engine::Button* m_button = nullptr;
    int m_clicks = 0;
};

}  // namespace murk
