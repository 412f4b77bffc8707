// A trigger collider that is a box of size (width, height) around its object, moved by the
// offset (Collider2D.h says how contacts begin and end).
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider : public Collider2D {
public:
    Vec2 size{1.0f, 1.0f};
    Shape GetShape() const override { return Shape::Box; }
};

}  // namespace engine
