// The real program's wiring: the one place that names the game's registration. Until the game
// provides game/GameComponents.h (declaring murk::RegisterGameComponents), only the engine's
// and the sample scene's components are known.
#include "app/RunHooks.h"

#include "app/sample/SampleComponents.h"
#include "engine/data/ComponentCatalogue.h"
#include "game/autoplay/Autoplay.h"

#if __has_include("game/GameComponents.h")
#include "game/GameComponents.h"
#define MURK_HAS_GAME_COMPONENTS 1
#endif

namespace murk {

RunHooks RunHooks::Default() {
    RunHooks hooks;
    hooks.registerComponents = [](engine::ComponentCatalogue& catalogue) {
        engine::RegisterEngineComponents(catalogue);
        RegisterSampleComponents(catalogue);
#ifdef MURK_HAS_GAME_COMPONENTS
        RegisterGameComponents(catalogue);
#endif
    };
    hooks.makeAutoplay = [](engine::Scene& scene) { return MakeAutoplay(scene); };
    return hooks;
}

}  // namespace murk
