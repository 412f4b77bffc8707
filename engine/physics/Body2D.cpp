// Body2D: joins its scene's physics world for its whole life. It keeps no position of its own
// (the world reads and writes the object's transform), so a teleport through the transform
// and a move through the body can never disagree.
#include "engine/physics/Body2D.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float RadiansToDegrees = 180.0f / 3.14159265358979f;
// A zero mass would turn the first impulse into an infinite speed.
constexpr float SmallestMass = 1e-4f;

}  // namespace

Body2D::~Body2D() {
    if (m_world) m_world->Forget(*this);
}

void Body2D::OnCreate() { GetScene().Physics().Add(*this); }

void Body2D::OnDestroy() {
    if (m_world) m_world->Remove(*this);
}

void Body2D::OnEnabledChanged() {
    if (m_world) m_world->Refresh(*this);
}

Vec2 Body2D::Position() const { return Object().GetTransform().Position().XY(); }

void Body2D::SetPosition(Vec2 position) {
    Transform& transform = Object().GetTransform();
    const Vec3 old = transform.Position();
    transform.SetPosition({position.x, position.y, old.z});
}

// Kinematic bodies go only where their velocity is set to take them: impulses do nothing.
void Body2D::AddImpulse(Vec2 impulse) {
    if (kinematic) return;
    m_velocity = m_velocity + impulse * (1.0f / std::max(mass, SmallestMass));
}

void Body2D::AddTorqueImpulse(float torque) {
    if (kinematic) return;
    m_angularVelocity += torque / Inertia() * RadiansToDegrees;
}

float Body2D::Inertia() const {
    const float m = std::max(mass, SmallestMass);
    const Collider2D* collider = GetComponent<Collider2D>();
    if (!collider) return 1.0f;
    const Vec3 scale = Object().GetTransform().LossyScale();
    float inertia = 0.0f;
    if (const auto* box = dynamic_cast<const BoxCollider*>(collider)) {
        const float w = box->size.x * scale.x;
        const float h = box->size.y * scale.y;
        inertia = m * (w * w + h * h) / 12.0f;
    } else if (const auto* circle = dynamic_cast<const CircleCollider*>(collider)) {
        const float r = circle->radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
        inertia = m * r * r / 2.0f;
    }
    // A collider shrunk to nothing has no spin to give: treat it like no collider.
    return inertia > 1e-6f ? inertia : 1.0f;
}

}  // namespace engine
