// A sprite stretched over its UIRect (or a flat colour when it has no sprite).
#pragma once

#include "engine/core/Math.h"
#include "engine/data/Assets.h"
#include "engine/scene/Component.h"

namespace engine {

class Image : public Component {
public:
    const Sprite* sprite = nullptr;
    Color color{};
    bool preserveAspect = false;

    const Sprite* GetSprite() const { return sprite; }
    void SetSprite(const Sprite* s) { sprite = s; }
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
};

}  // namespace engine
