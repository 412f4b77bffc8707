// A late wave, headless: the stage with its walls and the wave scheduler's object from
// templates/waves.json, played from wave 1 until wave 30 (every wave table at its maximum from
// there on), then measured tick by tick.
//
//   BM_LateWave/0 one Scene::Tick per iteration, over 20 minutes of game time from wave 30 on
//                 (about 70 waves), on the stage without its character: every spawned object
//                 lives its whole life and leaves by its despawner.
//   BM_LateWave/1 the same with the character running from wall to wall (no player's rules, so
//                 it never dies): it picks up what it runs into, and ghosts pass through it.
//                 Counters:
//                   ticks_per_second         the rate of whole ticks (the benchmark's own time)
//                   allocs_per_steady_tick   operator new calls per tick, over the ticks in
//                                            which no object is created
//                   steady_ticks             how many ticks that is
//                   allocs_per_creating_tick the same over the ticks that instantiate objects
//                                            (templates, routine frames of their entries)
//                   allocs_per_quiet_tick    over the steady ticks in which no object is
//                                            destroyed either (the scene's own bookkeeping of a
//                                            destruction allocates)
//                   objects_on_stage         spawned objects alive, on average over the ticks
//                   first_wave, last_wave    the waves the measured ticks ran through
//
// A tick "creates" when the scheduler's object has, after the tick, a child it did not have
// before it, and "destroys" when a child it had is gone. Only scene.Tick() itself is counted:
// the bookkeeping around it is not.
//
// Global operator new is replaced with a counting version in this binary only (AllocationCounter.h).
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentCatalogue.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/GameComponents.h"
#include "game/character/MainCharacterBehaviour.h"
#include "game/elements/spawning/SpawningSystem.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>


namespace {

constexpr int FirstMeasuredWave = 30;
constexpr std::int64_t MeasuredTicks = 20 * 60 * 60;  // twenty minutes of game time

// The stage of the game without its UI; the character is added when asked for.
constexpr const char* StageHead = R"({
  "sortingLayers": ["Background", "Platforms", "Characters"],
  "objects": [
    {"name": "Stage", "children": [
      {"name": "LeftWall", "tag": "Wall", "transform": {"position": [-4.25, 0, 0]},
       "components": [{"type": "BoxCollider", "size": [0.5, 12], "isTrigger": true}]},
      {"name": "RightWall", "tag": "Wall", "transform": {"position": [4.25, 0, 0]},
       "components": [{"type": "BoxCollider", "size": [0.5, 12], "isTrigger": true}]})";
constexpr const char* StageCharacter = R"(,
      {"name": "Character", "transform": {"position": [0, -2.7, 0]},
       "components": [
         {"type": "Body2D", "kinematic": true, "gravityScale": 0},
         {"type": "BoxCollider", "size": [0.5, 0.6], "isTrigger": true},
         {"type": "Animator", "states": [{"name": "Idle"}], "defaultState": "Idle"},
         {"type": "LateralMovement", "movementSpeed": 2.5},
         {"type": "JumpMovement"},
         {"type": "MainCharacterBehaviour"}
       ]})";
constexpr const char* StageTail = R"(
    ]},
    {"name": "Spawning", "template": "templates/waves.json"}
  ]
})";

struct Catalogue {
    Catalogue() {
        engine::RegisterEngineComponents(catalogue);
        murk::RegisterGameComponents(catalogue);
    }
    engine::ComponentCatalogue catalogue;
};

std::string WriteStage(bool withCharacter) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("murk-late-wave-" + std::to_string(::getpid()) + ".json");
    std::ofstream(path) << StageHead << (withCharacter ? StageCharacter : "") << StageTail;
    return path.string();
}

void BM_LateWave(benchmark::State& state) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    engine::Time::Reset();
    engine::MainThread::Clear();
    engine::Random::Seed(1);
    engine::Assets::SetRoot(MURK_SOURCE_ASSETS);
    static const Catalogue catalogue;
    const bool withCharacter = state.range(0) != 0;
    const std::string stagePath = WriteStage(withCharacter);

    {
        engine::Scene scene;
        engine::LoadScene(scene, stagePath, catalogue.catalogue);
        std::filesystem::remove(stagePath);
        engine::SceneObject& spawning = *scene.Find("Spawning");
        auto& scheduler = *spawning.GetComponent<murk::SpawningSystem>();
        if (withCharacter) scene.Find("Stage/Character")->GetComponent<murk::MainCharacterBehaviour>()->Play(true);
        scheduler.Play(true);
        while (scheduler.CurrentWaveNum() < FirstMeasuredWave) scene.Tick();
        const int firstWave = scheduler.CurrentWaveNum();

        std::vector<const engine::SceneObject*> before;
        before.reserve(256);
        std::int64_t steadyTicks = 0, steadyAllocs = 0, creatingTicks = 0, creatingAllocs = 0;
        std::int64_t quietTicks = 0, quietAllocs = 0, objectTicks = 0;
        for (auto _ : state) {
            before.assign(spawning.Children().begin(), spawning.Children().end());
            const std::int64_t allocsBefore = bench::NewCount();
            scene.Tick();
            const std::int64_t allocs = bench::NewCount() - allocsBefore;
            const bool created = std::any_of(spawning.Children().begin(), spawning.Children().end(),
                                             [&](const engine::SceneObject* child) {
                                                 return std::find(before.begin(), before.end(), child) == before.end();
                                             });
            (created ? creatingTicks : steadyTicks) += 1;
            (created ? creatingAllocs : steadyAllocs) += allocs;
            objectTicks += static_cast<std::int64_t>(spawning.Children().size());
            // Every object destroyed in a tick is gone from the children by its end.
            if (!created && spawning.Children().size() == before.size()) {
                ++quietTicks;
                quietAllocs += allocs;
            }
        }

        state.counters["ticks_per_second"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["allocs_per_steady_tick"] =
            steadyTicks ? static_cast<double>(steadyAllocs) / static_cast<double>(steadyTicks) : 0.0;
        state.counters["steady_ticks"] = static_cast<double>(steadyTicks);
        state.counters["allocs_per_creating_tick"] =
            creatingTicks ? static_cast<double>(creatingAllocs) / static_cast<double>(creatingTicks) : 0.0;
        state.counters["allocs_per_quiet_tick"] =
            quietTicks ? static_cast<double>(quietAllocs) / static_cast<double>(quietTicks) : 0.0;
        state.counters["quiet_ticks"] = static_cast<double>(quietTicks);
        state.counters["objects_on_stage"] =
            static_cast<double>(objectTicks) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
        state.counters["first_wave"] = firstWave;
        state.counters["last_wave"] = scheduler.CurrentWaveNum();
    }
    engine::MainThread::Clear();
    engine::Log::SetSink({});
}

BENCHMARK(BM_LateWave)->Arg(0)->Arg(1)->Iterations(MeasuredTicks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
