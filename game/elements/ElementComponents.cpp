// The one list of the wave and element component types, by the names scene data uses.
#include "game/elements/ElementComponents.h"

#include "engine/data/ComponentCatalogue.h"
#include "game/elements/CollectibleCoin.h"
#include "game/elements/CollectiblePumpkin.h"
#include "game/elements/FlyingCollectiblePumpkin.h"
#include "game/elements/GenericObstacle.h"
#include "game/elements/GhostObstacle.h"
#include "game/elements/spawning/Despawner.h"
#include "game/elements/spawning/FadingOutDespawner.h"
#include "game/elements/spawning/LateralSpawner.h"
#include "game/elements/spawning/LateralSpawningSystem.h"
#include "game/elements/spawning/PlatformSpawner.h"
#include "game/elements/spawning/PlatformSpawningSystem.h"
#include "game/elements/spawning/SimpleSpawner.h"
#include "game/elements/spawning/SpawningSystem.h"

namespace murk {

// Binds each concrete wave and element class to the string by which scene data asks for it. The
// strings are separate from the C++ names, so renaming a class is harmless while its string stays
// as the data spells it, and a new element type needs an entry here.
void RegisterElementComponents(engine::ComponentCatalogue& catalogue) {
    catalogue.Register<SpawningSystem>("SpawningSystem");
    catalogue.Register<PlatformSpawningSystem>("PlatformSpawningSystem");
    catalogue.Register<LateralSpawningSystem>("LateralSpawningSystem");
    catalogue.Register<PlatformSpawner>("PlatformSpawner");
    catalogue.Register<SimpleSpawner>("SimpleSpawner");
    catalogue.Register<LateralSpawner>("LateralSpawner");
    // DespawnerBase has no entry: its InternalDespawnRoutine is pure virtual, so only a subclass
    // that supplies the animation can be created.
    catalogue.Register<Despawner>("Despawner");
    catalogue.Register<FadingOutDespawner>("FadingOutDespawner");
    catalogue.Register<CollectibleCoin>("CollectibleCoin");
    catalogue.Register<CollectiblePumpkin>("CollectiblePumpkin");
    // Derives from CollectiblePumpkin yet has its own entry, because data picks the exact class by
    // string.
    catalogue.Register<FlyingCollectiblePumpkin>("FlyingCollectiblePumpkin");
    catalogue.Register<GenericObstacle>("GenericObstacle");
    catalogue.Register<GhostObstacle>("GhostObstacle");
}

}  // namespace murk
