// Facing helpers shared by the movement and the lateral spawner.
#include "game/helpers/TransformHelper.h"

#include "engine/scene/Transform.h"

#include <cmath>

namespace murk {

void TransformHelper::ChangeLocalScaleX(engine::Transform& transform, float localScaleX) {
    engine::Vec3 scale = transform.LocalScale();
    scale.x = localScaleX;
    transform.SetLocalScale(scale);
}

void TransformHelper::FlipXScaleBySign(engine::Transform& transform, int sign) {
    const float magnitude = std::fabs(transform.LocalScale().x);
    ChangeLocalScaleX(transform, sign >= 0 ? magnitude : -magnitude);
}

}  // namespace murk
