// The sample's mover.
#include "app/sample/SampleMover.h"

#include "engine/physics/Body2D.h"
#include "engine/scene/SceneObject.h"

namespace murk {

// Sets the velocity once, so later changes to the field don't reach the body; without a Body2D
// nothing happens.
void SampleMover::OnCreate() {
    if (auto* body = GetComponent<engine::Body2D>()) body->SetVelocity(velocity);
}

}  // namespace murk
