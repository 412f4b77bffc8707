// --autoplay: the input hook that lets an autoplay player play the loaded scene. The kind of
// player comes from the environment, MURK_AUTOPLAY_KIND=bot (the default) or random, so a
// balance run can ask for either without another command-line option.
#pragma once

#include "engine/runtime/Application.h"
#include "game/autoplay/AutoplayBot.h"

#include <cstdint>

namespace engine {
class Scene;
}

namespace murk {

// The kind named by MURK_AUTOPLAY_KIND; an unknown name is an error line and the bot plays.
engine::Application::InputHook MakeAutoplay(engine::Scene& scene);
// The random presser's generator is seeded from the run's seed, once, here.
engine::Application::InputHook MakeAutoplay(engine::Scene& scene, AutoplayKind kind);

}  // namespace murk
