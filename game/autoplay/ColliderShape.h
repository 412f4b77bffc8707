// A collider's extent as the autoplay players read it: half sizes and offset in world units,
// fitted as the physics fits it (sizes take the scale's magnitude, the offset its sign).
#pragma once

#include "engine/core/Math.h"
#include "game/autoplay/StageBox.h"

namespace engine {
class Collider2D;
}

namespace murk {

struct ColliderShape {
    engine::Vec2 half{};
    engine::Vec2 offset{};

    static ColliderShape Of(const engine::Collider2D& collider);
};

// Where the collider is now, as a box.
StageBox BoxOf(const engine::Collider2D& collider);

}  // namespace murk
