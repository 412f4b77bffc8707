// The wave clock of a game. While playing it runs waves one after another from wave 1: each
// wave draws its duration, runs the platform and the lateral spawning systems side by side, and
// ends when the duration has passed and both have finished; a pause of one to two seconds
// follows. Stop halts the waves and the spawned elements; the next Play clears the stage.
//
// Designer data that cannot be played (see the spawning systems' CheckTables) is refused when
// the scheduler is created: the exception names the table, and the game does not start. Should
// such data appear later all the same, it throws out of the wave instead; the error ends the
// wave loop, so no further wave starts, and the engine writes it to the log as an error line.
//
// The container of the spawned objects is meant to be this component's own object: Stop
// reaches the elements through this object's children, so with any other container the
// elements would go on moving after the character has died.
#pragma once

#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "game/elements/spawning/IWaveInfoService.h"
#include "game/elements/spawning/WaveSpawnInfo.h"

namespace engine {
class SceneObject;
}

namespace murk {

class PlatformSpawningSystem;
class LateralSpawningSystem;

class SpawningSystem : public engine::Component, public IWaveInfoService {
public:
    // Parent of every spawned object; the scheduler's own object when not given.
    engine::SceneObject* spawnedElementsContainer = nullptr;
    WaveSpawnInfo waveTimeInfo;  // a wave's duration in seconds

    static void DescribeFields(engine::FieldList<SpawningSystem>& f);

    // Starts the waves: again from wave 1, or at the current wave. Ignored while playing.
    void Play(bool startWaveFromBeginning);
    // Stops the waves and the spawned elements. Ignored while not playing.
    void Stop();

    int CurrentWaveNum() const override { return _waveNum; }

    void OnCreate() override;

private:
    void ClearExistingSpawned();
    void StopAllSpawnedElements();
    engine::Routine PlaySpawningRoutine();
    engine::Routine SpawnForWave(int waveNum);

    PlatformSpawningSystem* _platformSpawningSystem = nullptr;
    LateralSpawningSystem* _lateralSpawningSystem = nullptr;
    int _waveNum = 0;
    engine::RoutineHandle _spawnRoutine;
    // The wave's two spawning routines are only waited for by the wave routine, so ending the
    // wave loop would leave them running; Stop ends them by these handles.
    engine::RoutineHandle _platformSpawnRoutine;
    engine::RoutineHandle _lateralSpawnRoutine;
};

}  // namespace murk
