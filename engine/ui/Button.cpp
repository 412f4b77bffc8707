// Button: follows the one finger that pressed it and clicks when that finger lifts over it.
// It only reads the touches, so the player's input sees the same touches (as on a phone).
#include "engine/ui/Button.h"

#include "engine/platform/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TouchBlocker.h"
#include "engine/ui/UITween.h"

namespace engine {

void Button::SetInteractable(bool value) {
    // The frame builder draws the disabled look from this flag; a press in progress is
    // forgotten so it cannot click once the button is enabled again.
    interactable = value;
    if (!value) m_pressed = false;
}

// Asked only on a frame with a touch or an offered key, so an idle menu walks nothing.
bool Button::Shown() const {
    for (const SceneObject* at = &Object(); at; at = at->Parent())
        if (const auto* tween = at->GetComponent<UITween>(); tween && !tween->IsOpen()) return false;
    return true;
}

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled() || !Shown()) return;
    m_onClick.Raise();
}

std::optional<Key> Button::PressedKey() const {
    if (acceptKey && Input::GetKeyDown(Key::Accept)) return Key::Accept;
    if (cancelKey && Input::GetKeyDown(Key::Escape)) return Key::Escape;
    return std::nullopt;
}

void Button::OnFrame() {
    const UIRect* rect = GetComponent<UIRect>();
    if (!rect) return;
    const int count = Input::TouchCount();
    if (count == 0) m_pressed = false;  // the finger vanished without a release (input was cleared)
    const std::optional<Key> key = PressedKey();
    if (count == 0 && !key) return;
    // The player has left the screen this button belongs to: a press begun before its group
    // started to close does not click as it fades, and a key goes to a button still shown.
    if (!Shown()) {
        m_pressed = false;
        return;
    }
    // A key goes to one button only, and never to one under a modal screen.
    if (key && interactable && !TouchBlocker::Blocks(rect->ScreenRect().Center(), *this) && Input::TakeKeyDown(*key))
        Click();
    const UIRect::PixelRect area = rect->ScreenRect();
    for (int i = 0; i < count; ++i) {
        const Touch& touch = Input::GetTouch(i);
        if (!m_pressed) {
            // A modal screen drawn above this button's canvas (the leaderboard) takes the press.
            if (touch.phase == TouchPhase::Began && interactable && area.Contains(touch.position) &&
                !TouchBlocker::Blocks(touch.position, *this)) {
                m_pressed = true;
                m_pressedFinger = touch.fingerId;
            }
            continue;
        }
        if (touch.fingerId != m_pressedFinger) continue;
        if (touch.phase == TouchPhase::Ended) {
            m_pressed = false;
            if (area.Contains(touch.position)) Click();
        } else if (touch.phase == TouchPhase::Canceled) {
            m_pressed = false;
        }
    }
}

// A button hidden with its panel mid-press must not click when the panel comes back.
void Button::OnEnabledChanged() { m_pressed = false; }

}  // namespace engine
