// Where an object is: position (world units), local scale and rotation about z (degrees),
// composed with the parent's transform. Writing the position of an object with a Body2D moves
// the body too (the physics world reads transforms of moved objects before its next step).
#pragma once

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : m_owner(&owner) {}

    // World position; z only orders nothing and is kept for the designers' data.
    Vec3 Position() const;
    void SetPosition(Vec3 position);
    Vec3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 position);

    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vec3 scale);
    // Product of the scales up the hierarchy (what the renderer draws with).
    Vec3 LossyScale() const;

    float Rotation() const;  // world rotation about z, degrees, counter-clockwise
    void SetRotation(float degrees);
    float LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(float degrees);

    SceneObject& Object() const { return *m_owner; }

private:
    SceneObject* m_owner;
    Vec3 m_localPosition{};
    Vec3 m_localScale{1.0f, 1.0f, 1.0f};
    float m_localRotation = 0.0f;
};

}  // namespace engine
