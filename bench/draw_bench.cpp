// Drawing a frame of the game, for its allocations: the main scene plays headless with the
// bot for 30 seconds of game time, and after every tick its frame is built (BuildDrawList) and
// drawn (SdlRenderer, with SDL's software renderer into a 540x960 picture, blending as the
// window does), each counted on its own: operator new (the engine's and the game's C++ code)
// and malloc (everything, SDL's and its drivers' own included), as the other benchmarks count.
//
//   build/release/bench/draw_bench
//
// A steady frame is one that shows the same labels as the frame before it and loads no picture
// (a new score needs its texture made once, a panel's pictures are read when it first opens). Printed: over the steady frames,
// the frames and the allocations per frame of each; and the worst steady frame. The frames of
// the first second are left out: everything is shown for the first time there.
#include "app/Run.h"
#include "app/RunHooks.h"
#include "engine/backend/Backend.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/FrameBuilder.h"
#include "engine/scene/Scene.h"

#include "AllocationCounter.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include <unistd.h>

namespace {

struct Counts {
    long frames = 0;
    std::int64_t buildNews = 0, drawNews = 0, drawMallocs = 0;
    std::int64_t worstBuild = 0, worstDraw = 0;
};

std::size_t LabelsOf(const engine::DrawList& list) {
    std::size_t seed = 0;
    for (const engine::DrawCommand& command : list.commands)
        if (const auto* text = std::get_if<engine::DrawText>(&command))
            seed = seed * 31 + std::hash<std::string>{}(text->text) + static_cast<std::size_t>(text->pixelSize);
    return seed;
}

}  // namespace

int main() {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    murk::Options options;
    options.headless = true;
    options.autoplay = true;
    options.seed = 5;
    options.quitAfterSeconds = 30;
    options.windowWidth = 540;
    options.windowHeight = 960;
    options.analytics = false;
    const std::filesystem::path data = std::filesystem::temp_directory_path() / fmt::format("murk-draw-{}", ::getpid());
    options.dataDir = data.string();

    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = picture ? SDL_CreateSoftwareRenderer(picture) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "draw_bench: no software renderer: %s\n", SDL_GetError());
        return 1;
    }
    Counts counts;
    {
        engine::SdlRenderer drawing(renderer, engine::SdlRenderer::Options{.forWindow = true});
        engine::DrawList list;
        std::size_t lastLabels = 0;
        std::size_t lastTexts = 0;
        std::size_t lastSprites = 0;
        murk::RunHooks hooks = murk::RunHooks::Default();
        const auto makeBot = hooks.makeAutoplay;
        hooks.makeAutoplay = [&](engine::Scene& scene) -> engine::Application::InputHook {
            engine::Application::InputHook bot = makeBot(scene);
            return [&, bot](engine::InputFrame& frame) {
                const std::int64_t news0 = bench::NewCount();
                engine::BuildDrawList(scene, 540, 960, list);
                const std::int64_t news1 = bench::NewCount(), mallocs1 = bench::MallocCount();
                drawing.Draw(list);
                const std::int64_t news2 = bench::NewCount(), mallocs2 = bench::MallocCount();
                const std::size_t labels = LabelsOf(list);
                const bool steady = engine::Time::GameTime() >= 1.0 && labels == lastLabels &&
                                    drawing.CachedTextCount() <= lastTexts &&
                                    drawing.LoadedSpriteCount() == lastSprites;
                lastLabels = labels;
                lastTexts = drawing.CachedTextCount();
                lastSprites = drawing.LoadedSpriteCount();
                if (steady) {
                    ++counts.frames;
                    counts.buildNews += news1 - news0;
                    counts.drawNews += news2 - news1;
                    counts.drawMallocs += mallocs2 - mallocs1;
                    counts.worstBuild = std::max(counts.worstBuild, news1 - news0);
                    counts.worstDraw = std::max(counts.worstDraw, news2 - news1);
                }
                bot(frame);
            };
        };
        murk::Run(options, hooks);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(picture);
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    const double frames = static_cast<double>(std::max(1L, counts.frames));
    std::printf(
        "%ld steady frames: building %.3f news a frame (worst %lld), drawing %.3f news and %.3f mallocs a frame "
        "(worst %lld news)\n",
        counts.frames, static_cast<double>(counts.buildNews) / frames, static_cast<long long>(counts.worstBuild),
        static_cast<double>(counts.drawNews) / frames, static_cast<double>(counts.drawMallocs) / frames,
        static_cast<long long>(counts.worstDraw));
    return 0;
}
