// The flying pumpkin's flight and its animation flag.
#include "game/elements/FlyingCollectiblePumpkin.h"

#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animator.h"
#include "engine/scene/SceneObject.h"
#include "game/elements/spawning/Despawner.h"
#include "game/elements/spawning/LateralSpawner.h"
#include "game/movement/LateralMovement.h"

namespace murk {

// Adds sideways flight and a flying animation to the pumpkin it derives from, by extending the
// base class's hooks. The start of the entry turns the animation on, Play hands the spawner's
// direction to the movement, and collection ends both. The sibling pointers are looked up once at
// creation and used unchecked, which is why the types are required here.
void FlyingCollectiblePumpkin::DescribeFields(engine::FieldList<FlyingCollectiblePumpkin>& f) {
    f.Requires<engine::Body2D>();
    f.Requires<engine::Collider2D>("a collider (BoxCollider or CircleCollider)");
    f.Requires<ISpawnable>("a spawner (LateralSpawner, PlatformSpawner or SimpleSpawner)");
    f.Requires<Despawner>();
    f.Requires<LateralMovement>();
    f.Requires<engine::Animator>();
    // LateralSpawner also meets the ISpawnable requirement above; it is named itself because Play
    // needs Direction(), which the interface lacks.
    f.Requires<LateralSpawner>();
}

int FlyingCollectiblePumpkin::IsFlyingAnimation() {
    // Hashed on the first call only, then shared by every instance.
    static const int id = engine::Animator::StringToHash("IsFlying");
    return id;
}

void FlyingCollectiblePumpkin::OnCreate() {
    CollectiblePumpkin::OnCreate();
    _lateralMovement = GetComponent<LateralMovement>();
    _animator = GetComponent<engine::Animator>();
    _lateralSpawner = GetComponent<LateralSpawner>();
}

void FlyingCollectiblePumpkin::OnStartedSpawning() { _animator->SetBool(IsFlyingAnimation(), true); }

void FlyingCollectiblePumpkin::Play() {
    CollectiblePumpkin::Play();
    _lateralMovement->InitializeMovement(_lateralSpawner->Direction());
}

void FlyingCollectiblePumpkin::OnCollected() {
    CollectiblePumpkin::OnCollected();
    // After the throw: the impulse has already set the velocity, so only its upward part stays.
    _lateralMovement->StopMovement();
    _animator->SetBool(IsFlyingAnimation(), false);
}

}  // namespace murk
