// The autoplay hook: one player for the run, kept alive by the hook that the loop calls in
// step 1 of every tick.
#include "game/autoplay/Autoplay.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace murk {

namespace {
constexpr const char* KindVariable = "MURK_AUTOPLAY_KIND";
}

engine::Application::InputHook MakeAutoplay(engine::Scene& scene) {
    AutoplayKind kind = AutoplayKind::Bot;
    if (const char* text = std::getenv(KindVariable); text && *text) {
        if (const auto parsed = ParseAutoplayKind(text))
            kind = *parsed;
        else
            engine::Log::Error("{}={}: expected bot or random; the bot plays", KindVariable, std::string(text));
    }
    return MakeAutoplay(scene, kind);
}

engine::Application::InputHook MakeAutoplay(engine::Scene& scene, AutoplayKind kind) {
    // Only the random presser draws, so the bot leaves the run's random sequence untouched.
    const std::uint64_t seed = kind == AutoplayKind::RandomPresser ? engine::Random::NextBits() : 0;
    engine::Log::Info("autoplay: {} plays", kind == AutoplayKind::Bot ? "the bot" : "the random presser");
    auto player = std::make_shared<AutoplayBot>(scene, kind, seed);
    return [player](engine::InputFrame& frame) { player->Apply(frame); };
}

}  // namespace murk
