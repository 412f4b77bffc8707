// The wave loop and its start and stop.
#include "game/elements/spawning/SpawningSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/movement/IStoppable.h"
#include "game/elements/spawning/LateralSpawningSystem.h"
#include "game/elements/spawning/PlatformSpawningSystem.h"

#include <fmt/format.h>

#include <stdexcept>
#include <utility>

namespace murk {

// Runs the waves as nested routines: Play starts the wave loop, which awaits one SpawnForWave
// after another, and that starts the platform and lateral halves as routines of their own. The
// component's enabled flag doubles as the playing state that Play and Stop test and set. OnCreate
// must come first, since it finds both spawning systems and settles the container.
void SpawningSystem::DescribeFields(engine::FieldList<SpawningSystem>& f) {
    f.Add("spawnedElementsContainer", &SpawningSystem::spawnedElementsContainer);
    f.Add("waveTimeInfo", &SpawningSystem::waveTimeInfo);
    f.Requires<PlatformSpawningSystem>();
    f.Requires<LateralSpawningSystem>();
}

void SpawningSystem::OnCreate() {
    _platformSpawningSystem = GetComponent<PlatformSpawningSystem>();
    _lateralSpawningSystem = GetComponent<LateralSpawningSystem>();
    if (!spawnedElementsContainer) spawnedElementsContainer = &Object();
    // Tables the waves cannot play stop the game at its start, with the table named, rather
    // than some waves into it.
    try {
        waveTimeInfo.CheckEndlessTableIsPresent();
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(fmt::format("wave scheduler: waveTimeInfo: {}", e.what()));
    }
    _platformSpawningSystem->CheckTables();
    _lateralSpawningSystem->CheckTables();
    // Not playing until the first Play.
    SetEnabled(false);
}

void SpawningSystem::Play(bool startWaveFromBeginning) {
    if (Enabled()) return;
    SetEnabled(true);
    if (startWaveFromBeginning) _waveNum = 1;
    // Cleared before the loop starts, because the sweep takes every child of the container and
    // would take the new wave's first objects too.
    ClearExistingSpawned();
    _spawnRoutine = StartRoutine(PlaySpawningRoutine());
}

void SpawningSystem::Stop() {
    if (!Enabled()) return;
    SetEnabled(false);
    // The routines end before the elements are stopped, so nothing new is placed afterwards. The
    // wave number is left alone: Play without a restart runs an interrupted wave again from its
    // beginning.
    StopRoutine(_spawnRoutine);
    StopRoutine(_platformSpawnRoutine);
    StopRoutine(_lateralSpawnRoutine);
    StopAllSpawnedElements();
}

void SpawningSystem::ClearExistingSpawned() {
    const auto& children = spawnedElementsContainer->Children();
    // Going from the last child to the first keeps the remaining indices valid if a child leaves
    // the list. The index is signed so that it can pass below 0, and an empty list starts at -1.
    for (auto i = static_cast<std::ptrdiff_t>(children.size()) - 1; i >= 0; --i) {
        engine::SceneObject* child = spawnedElementsContainer->Children()[static_cast<std::size_t>(i)];
        if (!child->IsDestroyed()) GetScene().Destroy(*child);
    }
}

void SpawningSystem::StopAllSpawnedElements() {
    const engine::SceneObject& self = Object();
    // The size is read again on each turn, so the loop holds no iterator that a change to the
    // children during a Stop call could invalidate.
    for (std::size_t i = 0; i < self.Children().size(); ++i) {
        engine::SceneObject* child = self.Children()[i];
        if (child->IsDestroyed()) continue;
        for (IStoppable* stoppable : child->GetComponents<IStoppable>()) stoppable->Stop();
    }
}

engine::Routine SpawningSystem::PlaySpawningRoutine() {
    engine::Log::Info("Starting spawning routine");
    while (true) {
        if (!Enabled()) {
            engine::Log::Info("Closing spawning routine");
            co_return;
        }
        co_await SpawnForWave(_waveNum);
        // Raised before the pause, so CurrentWaveNum already gives the next wave during it, and a
        // Stop in the pause resumes with that one.
        ++_waveNum;
        co_await engine::WaitSeconds{engine::Random::Float(1.0f, 2.0f)};
    }
}

engine::Routine SpawningSystem::SpawnForWave(int waveNum) {
    float duration = 0.0f;
    try {
        // Drawn before either half starts, so a failure here leaves nothing of this wave placed.
        duration = waveTimeInfo.GetSpawnNumber(waveNum);
    } catch (const std::out_of_range& e) {
        throw std::out_of_range(fmt::format("wave scheduler: waveTimeInfo: {}", e.what()));
    }
    // fmt's shortest form that reads back as the same float: "12.5", "9", "13.791234".
    engine::Log::Info("Wave {} has time {}", waveNum, duration);
    // The platform half is already running when the lateral half does its counting, which is why a
    // throw there has to stop it.
    const engine::RoutineHandle platformSpawnRoutine =
        StartRoutine(_platformSpawningSystem->SpawnItems(spawnedElementsContainer, waveNum));
    _platformSpawnRoutine = platformSpawnRoutine;
    engine::Routine lateralSpawning;
    try {
        lateralSpawning = _lateralSpawningSystem->SpawnItems(spawnedElementsContainer, waveNum);
    } catch (...) {
        // Designer data that cannot be played ends the waves; the platform half of this wave
        // must not go on placing on its own.
        StopRoutine(platformSpawnRoutine);
        throw;
    }
    const engine::RoutineHandle lateralSpawnRoutine = StartRoutine(std::move(lateralSpawning));
    _lateralSpawnRoutine = lateralSpawnRoutine;
    // The waits come one after another but the halves run meanwhile, so the wave lasts as long as
    // the longest of the three: 9 s of duration with halves of 12 s and 10 s gives 12 s.
    co_await engine::WaitSeconds{duration};
    co_await platformSpawnRoutine;
    co_await lateralSpawnRoutine;
}

}  // namespace murk
