// The real program's wiring: the one place that names the game's registration, its bot and
// its part of the report.
#include "app/RunHooks.h"

#include "app/sample/SampleComponents.h"
#include "engine/data/ComponentCatalogue.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"
#include "game/autoplay/Autoplay.h"
#include "game/generic/GameContextRoot.h"

namespace murk {

namespace {

// The games played come from the composition root's own record; a scene without one (the
// sample scene) played none.
void ReportGamesPlayed(RunReport& report, engine::Scene& scene) {
    const GameContextRoot* root = nullptr;
    scene.ForEachComponent([&root](engine::Component& component) {
        if (!root) root = dynamic_cast<const GameContextRoot*>(&component);
    });
    if (!root) return;
    for (const GameContextRoot::GameRecord& game : root->GamesPlayed())
        report.games.push_back({game.score, game.coinsCollected, game.wave, game.deaths, game.continued, game.over});
}

}  // namespace

RunHooks RunHooks::Default() {
    RunHooks hooks;
    hooks.registerComponents = [](engine::ComponentCatalogue& catalogue) {
        engine::RegisterEngineComponents(catalogue);
        RegisterSampleComponents(catalogue);
        RegisterGameComponents(catalogue);
    };
    hooks.makeAutoplay = [](engine::Scene& scene) { return MakeAutoplay(scene); };
    hooks.reportContributors.push_back(ReportGamesPlayed);
    return hooks;
}

}  // namespace murk
