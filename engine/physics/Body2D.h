// A body the engine moves by its velocity each step. A non-kinematic body also falls by
// gravity x gravityScale, and impulses change its velocity (by mass) and spin (by inertia).
// Nothing pushes anything: every collider in this engine is a trigger.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;

class Body2D : public Component {
public:
    // Designer fields.
    bool kinematic = false;
    float mass = 1.0f;
    float gravityScale = 1.0f;
    float angularDrag = 0.0f;

    Vec2 Position() const;            // the object's world x, y
    void SetPosition(Vec2 position);  // moves the object too
    Vec2 Velocity() const { return m_velocity; }
    void SetVelocity(Vec2 velocity) { m_velocity = velocity; }
    float AngularVelocity() const { return m_angularVelocity; }  // degrees per second
    void SetAngularVelocity(float degreesPerSecond) { m_angularVelocity = degreesPerSecond; }
    bool IsKinematic() const { return kinematic; }
    void SetKinematic(bool isKinematic) { kinematic = isKinematic; }

    // Impulse force: velocity += impulse / mass. Impulse torque: spin += torque / inertia.
    void AddImpulse(Vec2 impulse);
    void AddTorqueImpulse(float torque);

    ~Body2D() override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnEnabledChanged() override;

private:
    friend class PhysicsWorld;
    // Spin given by a unit of torque impulse: from the first collider's shape, 1 without one.
    float Inertia() const;

    Vec2 m_velocity{};
    float m_angularVelocity = 0.0f;
    PhysicsWorld* m_world = nullptr;  // the world it joined; cleared when it leaves
    int m_slot = -1;                  // index in that world's body list
};

}  // namespace engine
