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
    // From the run's seed, never a draw from the run's generator: a replay of the presser's
    // recording has no presser, and one draw less would shift the whole game. The constant keeps
    // the presser's sequence apart from the one the run's generator was seeded with.
    constexpr std::uint64_t kPresserStream = 0x5052455353455221ull;
    const std::uint64_t seed = kind == AutoplayKind::RandomPresser ? engine::Random::SeedValue() ^ kPresserStream : 0;
    engine::Log::Info("autoplay: {} plays", kind == AutoplayKind::Bot ? "the bot" : "the random presser");
    auto player = std::make_shared<AutoplayBot>(scene, kind, seed);
    return [player](engine::InputFrame& frame) { player->Apply(frame); };
}

}  // namespace murk
