// A panel that opens and closes with the open/close tween on its own scene object, with an
// optional okay and close button. Both buttons close the panel themselves: the panel subscribes
// its Hide when it is created, before any controller subscribes, so a click first starts the
// closing and then reaches whoever asked the question.
//
// Scene data ("UIGenericPanel"):
//   okayButton   {"ref": ".../ExplainOkayButton"}  Button, may be null
//   closeButton  {"ref": ".../ContinueCloseButton"} Button, may be null
// The panel's object must carry a UITween that starts closed (isOpen false).
#pragma once

#include "engine/core/Event.h"
#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"

#include <array>

namespace engine {
class UITween;
}

namespace murk {

class UIGenericPanel : public engine::Component {
public:
    engine::Button* okayButton = nullptr;
    engine::Button* closeButton = nullptr;

    static void DescribeFields(engine::FieldList<UIGenericPanel>& f);

    // The buttons' click events. A panel left without that button hands out an event that is
    // never raised, so subscribing to it is harmless.
    engine::Event<>& OnOkayRequested() { return okayButton ? okayButton->OnClick() : _noButton; }
    engine::Event<>& OnCloseRequested() { return closeButton ? closeButton->OnClick() : _noButton; }

    // Opens a closed panel; Hide closes an open one. Either does nothing in the state it asks for.
    virtual void Show();

    void OnCreate() override;
    void OnDestroy() override;

protected:
    virtual void Hide();
    // Looked up among the panel object's components on first use, then cached.
    engine::UITween& Tween();

private:
    engine::UITween* _tween = nullptr;
    engine::Event<> _noButton;
    std::array<engine::Connection, 2> _buttonClicks;  // okay and close, each closing the panel
};

}  // namespace murk
