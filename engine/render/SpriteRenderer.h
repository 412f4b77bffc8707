// Draws a sprite at its object's transform: world position, lossy scale (a negative x scale
// mirrors it), rotation. Sorted by sorting layer (scene order), then order in layer, then
// hierarchy order.
#pragma once

#include "engine/core/Math.h"
#include "engine/data/Assets.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {

class SpriteRenderer : public Component {
public:
    const Sprite* sprite = nullptr;
    Color color{};
    std::string sortingLayer = "Default";
    int orderInLayer = 0;

    const Sprite* GetSprite() const { return sprite; }
    void SetSprite(const Sprite* s) { sprite = s; }
    const std::string& SortingLayerName() const { return sortingLayer; }
    void SetSortingLayerName(std::string name) { sortingLayer = std::move(name); }
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
};

}  // namespace engine
