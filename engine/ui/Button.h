// A button over its UIRect: a click is a touch that began over it and is released over it
// while the button is interactable, active and shown. A button is shown while every open/close
// tween on it and above it stands open or is opening: from the moment its group or panel starts
// to close it takes no press, though it is still drawn while it fades, and it takes them again
// as soon as it is opened. A non-interactable button shows its disabled
// look (disabledSprite on the sibling Image when given, else the Image tinted disabledColor).
// A touch on a button is also a touch for the player's input, as on a phone. A button may also
// offer itself to the keyboard: acceptKey clicks it on Enter or Space, cancelKey on Escape, while
// it is interactable, active, shown, and not under a modal screen (a touch blocker over its
// middle).
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/data/Assets.h"
#include "engine/platform/Input.h"
#include "engine/scene/Component.h"

#include <optional>

namespace engine {

class Button : public Component {
public:
    bool interactable = true;
    const Sprite* disabledSprite = nullptr;
    Color disabledColor{0.5f, 0.5f, 0.5f, 0.6f};
    bool acceptKey = false;
    bool cancelKey = false;

    Event<>& OnClick() { return m_onClick; }
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    // False while a tween on the button or above it is closing or closed.
    bool Shown() const;

    // Raises the click as a tap would (for tests and the input file's "tap").
    void Click();

    void OnFrame() override;
    void OnEnabledChanged() override;

private:
    std::optional<Key> PressedKey() const;  // the key offered for this button that went down

    Event<> m_onClick;
    bool m_pressed = false;  // a finger went down over the button and has not been lifted
    int m_pressedFinger = 0;
};

}  // namespace engine
