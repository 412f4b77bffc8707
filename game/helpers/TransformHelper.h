// Facing of an element: the sign of its local x scale. Pictures face +x at a positive scale.
#pragma once

namespace engine {
class Transform;
}

namespace murk {

class TransformHelper {
public:
    TransformHelper() = delete;

    // Replaces the local x scale, keeping y and z.
    static void ChangeLocalScaleX(engine::Transform& transform, float localScaleX);
    // Positive x scale for a sign of 0 or more, negative for a negative sign; the magnitude is
    // kept, so a designer's 1.5 stays 1.5.
    static void FlipXScaleBySign(engine::Transform& transform, int sign);
};

}  // namespace murk
