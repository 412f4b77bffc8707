// The bot's look-ahead on the real game: the main scene plays headless with the bot, and at every
// tick in which the bot plans, a second planner reads the same stage and decides twice, with
// the walk (Choose) and plan by plan (PlainChoose, the way it planned before the walk), each
// timed on its own. The two must agree at every tick; the figure is how much faster the walk is.
//
//   build/release/planner_bench [--seeds 6] [--seconds 120]
//
// Prints, per seed and over all, the ticks planned, the time per decision both ways and the
// ratio, and exits 1 when a decision differs. The bot of the run itself plays as it always does
// (its own planner), so the games are the bot's games.
#include "app/Run.h"
#include "app/RunHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "game/autoplay/AutoplayPlanner.h"
#include "game/autoplay/AutoplayStage.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Tally {
    long ticks = 0;
    long differences = 0;
    double walkSeconds = 0;
    double plainSeconds = 0;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

Tally PlaySeed(std::uint64_t seed, double seconds) {
    murk::Options options;
    options.headless = true;
    options.autoplay = true;
    options.seed = seed;
    options.quitAfterSeconds = seconds;
    options.analytics = false;
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / fmt::format("murk-planner-{}-{}", ::getpid(), seed);
    options.dataDir = data.string();

    Tally tally;
    murk::RunHooks hooks = murk::RunHooks::Default();
    const auto makeBot = hooks.makeAutoplay;
    hooks.makeAutoplay = [&](engine::Scene& scene) -> engine::Application::InputHook {
        auto stage = std::make_shared<murk::AutoplayStage>(scene);
        auto planner = std::make_shared<murk::AutoplayPlanner>();
        engine::Application::InputHook bot = makeBot(scene);
        return [stage, planner, bot, &tally](engine::InputFrame& frame) {
            const std::int64_t now = engine::Time::Tick();
            stage->Refresh(now);
            if (stage->InPlay()) {
                const murk::AutoplayPlanner::Body start = planner->Prepare(*stage, now);
                const Clock::time_point a = Clock::now();
                const auto walked = planner->Choose(start);
                const Clock::time_point b = Clock::now();
                const auto plain = planner->PlainChoose(start);
                const Clock::time_point c = Clock::now();
                ++tally.ticks;
                tally.walkSeconds += Seconds(b - a);
                tally.plainSeconds += Seconds(c - b);
                if (walked != plain) ++tally.differences;
            }
            bot(frame);
        };
    };
    murk::Run(options, hooks);
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return tally;
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = 6;
    double seconds = 120;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--seeds")
            seeds = std::stoi(argv[i + 1]);
        else if (flag == "--seconds")
            seconds = std::stod(argv[i + 1]);
    }
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    Tally all;
    std::vector<double> ratios;
    for (int seed = 1; seed <= seeds; ++seed) {
        const Tally t = PlaySeed(static_cast<std::uint64_t>(seed), seconds);
        const double ratio = t.walkSeconds > 0 ? t.plainSeconds / t.walkSeconds : 0;
        ratios.push_back(ratio);
        std::printf("seed %d: %ld ticks planned, walk %.1f us, plain %.1f us a decision: %.1fx, %ld differ\n", seed,
                    t.ticks, t.walkSeconds / std::max(1L, t.ticks) * 1e6, t.plainSeconds / std::max(1L, t.ticks) * 1e6,
                    ratio, t.differences);
        all.ticks += t.ticks;
        all.differences += t.differences;
        all.walkSeconds += t.walkSeconds;
        all.plainSeconds += t.plainSeconds;
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("all: %ld ticks planned, walk %.1f us, plain %.1f us a decision: %.1fx in all; per seed median %.1fx "
                "(from %.1f to %.1f); %ld decisions differ\n",
                all.ticks, all.walkSeconds / std::max(1L, all.ticks) * 1e6,
                all.plainSeconds / std::max(1L, all.ticks) * 1e6, all.plainSeconds / std::max(1e-12, all.walkSeconds),
                ratios[ratios.size() / 2], ratios.front(), ratios.back(), all.differences);
    return all.differences == 0 ? 0 : 1;
}
