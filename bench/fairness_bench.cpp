// The fairness prover's cost, on the shipped waves: waves 1 to 40 of seed 1 recorded once with
// the real spawning systems, then proved one after another.
//
//   BM_RecordWaves  recording waves 1-40 of a seed (the real scheduler, headless, no character);
//                   counter waves_per_second
//   BM_ProveWave    proving one wave, over the forty in turn; counters ticks_per_wave (the
//                   formation's length) and obstacles_per_wave
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "game/fairness/FairnessProver.h"
#include "game/fairness/FairnessStage.h"

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

namespace {

constexpr int LastWave = 40;

const murk::fairness::FairnessStage& Stage() {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        engine::Assets::SetRoot(MURK_SOURCE_ASSETS);
        return true;
    }();
    (void)quiet;
    static const murk::fairness::FairnessStage stage;
    return stage;
}

void BM_RecordWaves(benchmark::State& state) {
    const auto& stage = Stage();
    for (auto _ : state) benchmark::DoNotOptimize(stage.RecordWaves(1, LastWave));
    state.counters["waves_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * LastWave), benchmark::Counter::kIsRate);
}

void BM_ProveWave(benchmark::State& state) {
    const auto& stage = Stage();
    static const std::vector<murk::fairness::WaveFormation> waves = stage.RecordWaves(1, LastWave);
    std::size_t next = 0;
    double ticks = 0, obstacles = 0;
    for (auto _ : state) {
        const auto& wave = waves[next];
        next = (next + 1) % waves.size();
        benchmark::DoNotOptimize(murk::fairness::Prove(stage.Moves(), wave));
        ticks += wave.ticks;
        obstacles += static_cast<double>(wave.obstacles.size());
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ticks_per_wave"] = ticks / n;
    state.counters["obstacles_per_wave"] = obstacles / n;
}

BENCHMARK(BM_RecordWaves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProveWave)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
