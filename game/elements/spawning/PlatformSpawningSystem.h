// Places a wave's platform-borne objects: counts each kind for the wave, then puts them one or
// two at a time, in random order, into free slots spread evenly along the platform, with a
// random pause between placements. Its routine ends once everything is placed and nothing
// placed is still entering. Driven by the wave scheduler on the same object.
#pragma once

#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"
#include "game/elements/spawning/PlatformSpawnInfo.h"

#include <vector>

namespace engine {
class ObjectTemplate;
class SceneObject;
}  // namespace engine

namespace murk {

class SpawnerBase;

class PlatformSpawningSystem : public engine::Component {
public:
    float minXPosition = 0.0f;       // x of slot 0
    float maxXPosition = 0.0f;       // x of the last slot
    int numberOfSpawningSlots = 0;   // 2 or more, evenly spaced from min to max
    float platformTopQuote = 0.0f;   // handed to every spawner
    std::vector<PlatformSpawnInfo> _platformSpawners;

    static void DescribeFields(engine::FieldList<PlatformSpawningSystem>& f);

    // One wave: the call counts the kinds (logging one line per kind) and returns the placing
    // routine, which the caller starts as a routine of its own; starting it places the first
    // batch at once. The counting is done in the call, not in the routine, so that designer
    // data that cannot be played throws to the caller, where it ends the waves, instead of
    // ending only this routine: fewer than two slots or more objects than slots
    // (std::invalid_argument), an empty endless table reached (std::out_of_range), each
    // message naming this table. A template without a spawner ends the placing routine.
    engine::Routine SpawnItems(engine::SceneObject* container, int wave);

    // Refuses, before any wave, designer data the waves cannot play (std::invalid_argument
    // naming this table): fewer than two slots, an entry without a template, a count table
    // that is empty past its starting waves or can count below zero, and a wave that can
    // place more objects than there are slots. The wave scheduler calls it when it is
    // created, so such data stops the game at its start.
    void CheckTables() const;

    // The objects of the current (or last) wave, in placing order; empty for a destroyed one.
    const std::vector<engine::WeakRef<SpawnerBase>>& SpawnedObjectsDuringLastWave() const {
        return _spawnedObjectsDuringLastWave;
    }

private:
    SpawnerBase* SpawnNewObjectFromTemplates(engine::SceneObject* container);
    float CalculateXSpawningPosition(int atIndex) const;
    engine::Routine PlaceItems(engine::SceneObject* container);
    bool AnyStillSpawning() const;

    std::vector<int> _availableSlotIndices;
    std::vector<const engine::ObjectTemplate*> _templatesToSpawn;
    // Weak: an object destroyed during its entry reads empty and counts as no longer spawning,
    // so the wave neither waits for it forever nor touches freed memory.
    std::vector<engine::WeakRef<SpawnerBase>> _spawnedObjectsDuringLastWave;
};

}  // namespace murk
