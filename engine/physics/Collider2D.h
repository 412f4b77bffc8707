// Trigger colliders (BoxCollider.h, CircleCollider.h) on an object: what the shapes share. A collider
// that is enabled on an active object takes part in contacts; disabling it or destroying its
// object reports an exit to the other side, enabling it starts contacts again at the next step.
// Contacts are between colliders of different objects where at least one object has a Body2D.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;

class Collider2D : public Component {
public:
    Vec2 offset{};
    bool isTrigger = true;  // kept for the designers' data; every collider reports contacts only

    ~Collider2D() override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnEnabledChanged() override;

    enum class Shape { Box, Circle };
    virtual Shape GetShape() const = 0;

private:
    friend class PhysicsWorld;
    PhysicsWorld* m_world = nullptr;  // the world it joined; cleared when it leaves
    int m_slot = -1;                  // its slot in that world (the slot holds the tree proxy)
};

}  // namespace engine
