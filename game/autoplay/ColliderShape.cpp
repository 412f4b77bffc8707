// Reading a box or circle collider's extent for the autoplay players.
#include "game/autoplay/ColliderShape.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace murk {

ColliderShape ColliderShape::Of(const engine::Collider2D& collider) {
    const engine::Vec3 scale = collider.GetTransform().LossyScale();
    ColliderShape shape;
    // The collider names its own shape: the look-ahead reads every spawned collider each tick.
    if (collider.GetShape() == engine::Collider2D::Shape::Box) {
        const auto& box = static_cast<const engine::BoxCollider&>(collider);
        shape.half = {std::fabs(box.size.x * scale.x) * 0.5f, std::fabs(box.size.y * scale.y) * 0.5f};
    } else {
        const auto& circle = static_cast<const engine::CircleCollider&>(collider);
        const float r = std::fabs(circle.radius) * std::max(std::fabs(scale.x), std::fabs(scale.y));
        shape.half = {r, r};
    }
    shape.offset = {collider.offset.x * scale.x, collider.offset.y * scale.y};
    return shape;
}

StageBox BoxOf(const engine::Collider2D& collider) {
    const ColliderShape shape = ColliderShape::Of(collider);
    const engine::Vec3 p = collider.GetTransform().Position();
    return {p.x + shape.offset.x, p.y + shape.offset.y, shape.half.x, shape.half.y};
}

}  // namespace murk
