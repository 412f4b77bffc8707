// The places where the game plugs into a run without the app knowing its types: its component
// types for the catalogue, the autoplay bot, and its part of the run report. Default() is the
// wiring of the real program (RunHooks.cpp); tests build their own.
#pragma once

#include "app/RunReport.h"
#include "engine/runtime/Application.h"

#include <functional>
#include <vector>

namespace engine {
class ComponentCatalogue;
class Scene;
}  // namespace engine

namespace murk {

struct RunHooks {
    // Fills the catalogue scene data may name.
    std::function<void(engine::ComponentCatalogue&)> registerComponents;
    // --autoplay: the bot's input hook for the loaded scene (it runs in step 1 of every tick,
    // before the recorder). Empty: the game has no bot yet.
    std::function<engine::Application::InputHook(engine::Scene&)> makeAutoplay;
    // After the loop ends, while the scene still exists: the game adds its games played.
    std::vector<std::function<void(RunReport&, engine::Scene&)>> reportContributors;
    // The program's own run (RunFromCommandLine): once everything the player owns is written and
    // closed, the process ends there, without taking the renderer, the sound device and the
    // display connection down one by one (see EndProcess in Run.cpp). In-process callers
    // (tests, tools, the browser) leave it off and get every part freed.
    bool endProcessWhenDone = false;

    // The engine's components, the sample scene's, and the game's when it has them.
    static RunHooks Default();
};

}  // namespace murk
