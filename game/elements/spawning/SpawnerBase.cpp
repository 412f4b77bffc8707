// Frames every platform-borne entry: the started event, the subclass's motion, the completed
// event, in that order, so that subscribers always see the same story.
#include "game/elements/spawning/SpawnerBase.h"

namespace murk {

void SpawnerBase::Spawn(float xSpawnPosition, float platformTopQuote) {
    if (IsSpawning()) return;
    _onSpawnStarted.Raise();
    _spawningRoutine = StartRoutine(LaunchSpawning(xSpawnPosition, platformTopQuote));
}

void SpawnerBase::InterruptPendingSpawning() {
    if (!IsSpawning()) return;
    StopRoutine(_spawningRoutine);
    _spawningRoutine.Reset();
}

engine::Routine SpawnerBase::LaunchSpawning(float xAbsPosition, float platformTopQuote) {
    co_await RunSpawning(xAbsPosition, platformTopQuote);
    // Still spawning while the subscribers run: they may ask, and must hear yes.
    _onSpawnCompleted.Raise();
    _spawningRoutine.Reset();
}

}  // namespace murk
