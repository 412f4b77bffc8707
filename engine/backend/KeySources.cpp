// Key sources of the window and the merging of their holders.
#include "engine/backend/KeySources.h"

#include <algorithm>

namespace engine {

// Lookup tables turn SDL key and button codes into engine keys, and a per-key list of holders
// merges them. SdlBackend::Poll drops a code that maps to nothing and hands the rest to Press or
// Release with a KeyHolder naming the source. An edge reaches the frame only when a key's list
// turns from empty to non-empty or back.
std::optional<Key> KeyOfKeycode(SDL_Keycode code) {
    switch (code) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;  // a phone's back button means the same
    case SDLK_F11: return Key::F11;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: return Key::Accept;
    default: return std::nullopt;
    }
}

std::optional<Key> KeyOfGamepadButton(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START: return Key::Accept;
    case SDL_CONTROLLER_BUTTON_B: return Key::Escape;
    default: return std::nullopt;
    }
}

void HeldKeys::Press(Key key, KeyHolder holder, InputFrame& out) {
    const auto k = static_cast<std::size_t>(key);
    if (k >= KeyCount) return;
    std::vector<KeyHolder>& holders = m_holders[k];
    // Release erases a single entry, so a holder listed twice would leave the key down after it
    // lets go.
    if (std::find(holders.begin(), holders.end(), holder) != holders.end()) return;
    holders.push_back(holder);
    // Left arrow, then a pad's left shoulder: sizes 1 and 2, one down edge. Releasing the arrow
    // leaves 1 and reports nothing; releasing the shoulder leaves 0 and sends the up edge.
    if (holders.size() == 1) out.keys.push_back({key, true});
}

void HeldKeys::Release(Key key, KeyHolder holder, InputFrame& out) {
    const auto k = static_cast<std::size_t>(key);
    if (k >= KeyCount) return;
    std::vector<KeyHolder>& holders = m_holders[k];
    const auto found = std::find(holders.begin(), holders.end(), holder);
    if (found == holders.end()) return;  // pressed before we had the focus, or already let go
    holders.erase(found);
    if (holders.empty()) out.keys.push_back({key, false});
}

void HeldKeys::ReleaseDevice(int device, InputFrame& out) {
    for (std::size_t k = 0; k < KeyCount; ++k) {
        std::vector<KeyHolder>& holders = m_holders[k];
        // Without this skip, the emptiness test below would report a release for keys nobody held.
        if (holders.empty()) continue;
        std::erase_if(holders, [device](const KeyHolder& h) { return h.device == device; });
        if (holders.empty()) out.keys.push_back({static_cast<Key>(k), false});
    }
}

// A real release arriving later finds no holder in Release, so no second up edge follows.
void HeldKeys::ReleaseAll(InputFrame& out) {
    for (std::size_t k = 0; k < KeyCount; ++k) {
        if (m_holders[k].empty()) continue;
        m_holders[k].clear();
        out.keys.push_back({static_cast<Key>(k), false});
    }
}

bool HeldKeys::IsHeld(Key key) const {
    const auto k = static_cast<std::size_t>(key);
    // The range test must come first, as it guards the array index.
    return k < KeyCount && !m_holders[k].empty();
}

}  // namespace engine
