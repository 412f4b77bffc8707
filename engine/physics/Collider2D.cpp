// Collider2D: joins its scene's physics world for its whole life and takes part in contacts
// while enabled on an active object; the world hears of every change of that at once.
#include "engine/physics/Collider2D.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

Collider2D::~Collider2D() {
    if (m_world) m_world->Forget(*this);
}

void Collider2D::OnCreate() { GetScene().Physics().Add(*this); }

void Collider2D::OnDestroy() {
    if (m_world) m_world->Remove(*this);
}

void Collider2D::OnEnabledChanged() {
    if (m_world) m_world->Refresh(*this);
}

}  // namespace engine
