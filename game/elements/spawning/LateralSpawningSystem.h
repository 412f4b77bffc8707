// Places a wave's side-entering objects: counts each kind for the wave, then sends them in one
// at a time, each at its kind's row and from a side chosen by a coin flip, with a gap between
// two objects that shortens as the endless waves progress. Objects that share a row and a side
// within one wave are staggered sideways. Driven by the wave scheduler on the same object.
//
// Two ghosts of different rows that travel the same way close together cannot both be passed
// (one must be jumped, the other stayed under), so objects of the kinds that keep apart enter
// a side only minSecondsApartOnOneSide after the last of them from that side in the wave: when
// the side drawn for one is too soon, the placing waits out the rest before it enters.
#pragma once

#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"
#include "game/elements/spawning/LateralSpawnInfo.h"

#include <utility>
#include <vector>

namespace engine {
class ObjectTemplate;
class SceneObject;
}  // namespace engine

namespace murk {

class LateralSpawner;

class LateralSpawningSystem : public engine::Component {
public:
    struct LateralSpawningPositionInfo {
        float hiddenXPosition = 0.0f;  // where an object of this side starts, off the stage
        float spawnXPosition = 0.0f;   // where it slides to

        static void DescribeFields(engine::FieldList<LateralSpawningPositionInfo>& f) {
            f.Add("hiddenXPosition", &LateralSpawningPositionInfo::hiddenXPosition);
            f.Add("spawnXPosition", &LateralSpawningPositionInfo::spawnXPosition);
        }
    };

    struct QuoteSpawnInfo {
        int spawnedOnLeft = 0;   // objects that entered this row from the left in this wave
        int spawnedOnRight = 0;
    };

    std::vector<float> spawningQuotes;  // the rows: heights at which objects enter
    LateralSpawningPositionInfo leftSpawningPosition;
    LateralSpawningPositionInfo rightSpawningPosition;
    float xOffsetForMultipleAtSomeQuote = 0.0f;
    std::vector<LateralSpawnInfo> lateralSpawners;
    float minSecondsApartOnOneSide = 0.0f;

    static void DescribeFields(engine::FieldList<LateralSpawningSystem>& f);

    // One wave, as in the platform spawning system: the call counts the kinds and returns the
    // placing routine. Designer data that cannot be played throws to the caller, naming this
    // table: a row outside spawningQuotes or an empty endless table reached
    // (std::out_of_range), a negative count (std::invalid_argument).
    engine::Routine SpawnItems(engine::SceneObject* container, int wave);

    // Refuses, before any wave, designer data the waves cannot play (std::invalid_argument
    // naming this table): an entry without a template, a preferredRow outside spawningQuotes,
    // a count table that is empty past its starting waves or can count below zero. The wave
    // scheduler calls it when it is created.
    void CheckTables() const;

    const std::vector<engine::WeakRef<LateralSpawner>>& SpawnedObjectsDuringLastWave() const {
        return _spawnedObjectsDuringLastWave;
    }

private:
    // One object's draws, in the order the game makes them: the pair, then the side.
    struct Drawn {
        const engine::ObjectTemplate* objectTemplate;
        int row;
        bool keepsApart;
        bool fromRight;
    };
    Drawn DrawNextObject();
    LateralSpawner* SpawnNewObjectFromTemplates(engine::SceneObject* container, const Drawn& drawn);
    float GetNormalizedDifficultyModifier(int waveNum) const;
    engine::Routine PlaceItems(engine::SceneObject* container, int wave);
    bool AnyStillSpawning() const;

    std::vector<QuoteSpawnInfo> _availableQuotesIndices;  // index = row
    struct ToSpawn {
        const engine::ObjectTemplate* objectTemplate;
        int row;
        bool keepsApart;
    };
    std::vector<ToSpawn> _objectsToSpawn;
    // Game time at which the last object that keeps apart entered from the left and the right
    // in this wave (none yet: far in the past).
    double _lastApartEntry[2] = {0.0, 0.0};
    bool _anyApartEntry[2] = {false, false};
    // Weak: an object destroyed during its entry reads empty and counts as no longer spawning.
    std::vector<engine::WeakRef<LateralSpawner>> _spawnedObjectsDuringLastWave;
};

}  // namespace murk
