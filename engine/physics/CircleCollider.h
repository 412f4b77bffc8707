// A trigger collider that is a circle of the radius around its object, moved by the offset
// (Collider2D.h says how contacts begin and end).
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider : public Collider2D {
public:
    float radius = 0.5f;
    Shape GetShape() const override { return Shape::Circle; }
};

}  // namespace engine
