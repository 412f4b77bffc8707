// A text label in its UIRect; drawn with SDL2_ttf through a glyph cache in the backend.
#pragma once

#include "engine/core/Math.h"
#include "engine/data/Assets.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

class Text : public Component {
public:
    std::string text;
    Color color{};
    float fontSize = 48.0f;  // canvas units
    TextAlign alignment = TextAlign::Center;
    const Font* font = nullptr;  // empty: the game's default font
    bool bold = false;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
};

}  // namespace engine
