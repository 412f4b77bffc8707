// The physics step: integrate bodies, refresh the broad phase (Box2D's b2DynamicTree), test
// candidate pairs with b2TestOverlap, then deliver this step's new contacts (enters) and ended
// contacts (exits), in pair-creation order, after the step and never from inside it.
#pragma once

#include "engine/core/Math.h"

#include <cstddef>

namespace engine {

class Body2D;
class Collider2D;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec2 Gravity() const { return m_gravity; }
    void SetGravity(Vec2 gravity) { m_gravity = gravity; }

    void Step(float dt);

    // Membership, driven by the components' lifecycle.
    void Add(Body2D& body);
    void Remove(Body2D& body);
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);  // ends its contacts (exits are reported next step)
    void Refresh(Collider2D& collider);  // enabled flag or activity changed

    // Pairs of colliders touching as of the last step.
    std::size_t TouchingPairs() const;
    // Pairs the broad phase follows (their fat boxes overlap), touching or not.
    std::size_t TrackedPairs() const;

private:
    friend class Body2D;
    friend class Collider2D;
    // For components destroyed without OnDestroy: leave without looking at their object,
    // which is itself being torn down.
    void Forget(Body2D& body);
    void Forget(Collider2D& collider);
    void Refresh(Body2D& body);  // enabled flag or activity changed

    struct Impl;
    Impl* m_impl;
    Vec2 m_gravity{0.0f, -9.81f};
};

}  // namespace engine
