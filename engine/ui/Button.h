// A button over its UIRect: a click is a touch that began over it and is released over it
// while the button is interactable and active. A non-interactable button shows its disabled
// look (disabledSprite on the sibling Image when given, else the Image tinted disabledColor).
// A touch on a button is also a touch for the player's input, as on a phone.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/data/Assets.h"
#include "engine/scene/Component.h"

namespace engine {

class Button : public Component {
public:
    bool interactable = true;
    const Sprite* disabledSprite = nullptr;
    Color disabledColor{0.5f, 0.5f, 0.5f, 0.6f};

    Event<>& OnClick() { return m_onClick; }
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);

    // Raises the click as a tap would (for tests and the input file's "tap").
    void Click();

    void OnFrame() override;
    void OnEnabledChanged() override;

private:
    Event<> m_onClick;
    bool m_pressed = false;  // a finger went down over the button and has not been lifted
    int m_pressedFinger = 0;
};

}  // namespace engine
