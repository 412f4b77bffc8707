// The platform spawning system's wave: build the list, place in batches, wait for the entries.
#include "game/elements/spawning/PlatformSpawningSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/ObjectTemplate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/elements/spawning/SpawnerBase.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace murk {

namespace {

// Turns the count tables of the kinds into one wave's placements. SpawnItems fills a list of
// templates and a list of free slots, then returns PlaceItems' routine, which drains both in
// random order through SpawnNewObjectFromTemplates and afterwards polls the placed spawners until
// their entries are over. The lists are members shared by the call and the routine, so one wave's
// routine must have ended before SpawnItems is called again. CheckTables applies the same limits
// ahead of play, using the highest count each table can give.
constexpr const char* TableName = "platform spawning";

// How a designer finds one kind's count table in errors.
std::string CountTableName(const std::string& kind) { return fmt::format("{}: count table of {}", TableName, kind); }

// Tables whose combined cycle is longer than this many waves are checked over that many; the
// check made at every wave's start still catches what lies beyond.
constexpr int LongestCheckedCycle = 1000;

}  // namespace

void PlatformSpawningSystem::CheckTables() const {
    if (numberOfSpawningSlots < 2)
        throw std::invalid_argument(fmt::format("{}: numberOfSpawningSlots must be 2 or more, was {}", TableName,
                                                numberOfSpawningSlots));
    // Both start at 1, the neutral value for max and lcm. Example: with tables settled from wave 4
    // at the latest and endless parts of 2 and 3 values, the cycle is 6 and waves 1 to 9 are
    // checked.
    int settled = 1;
    int cycle = 1;
    for (const PlatformSpawnInfo& entry : _platformSpawners) {
        if (!entry.objectToSpawnTemplate)
            throw std::invalid_argument(fmt::format("{}: an entry of _platformSpawners has no template", TableName));
        entry.waveSpawnInfo.CheckCountTable(CountTableName(entry.objectToSpawnTemplate->Name()));
        settled = std::max(settled, entry.waveSpawnInfo.FirstSettledWave());
        // This needs the table check above to have refused an empty endless part: a size of 0
        // would make the lcm 0 and cut the checked range short. Once capped, the cycle stays at
        // the cap, since a further lcm cannot be smaller.
        cycle = std::min(std::lcm(cycle, static_cast<int>(entry.waveSpawnInfo.endlessWaveValues.size())),
                         LongestCheckedCycle);
    }
    // From the latest settled wave on, the sums repeat with the combined cycle of the tables.
    for (int wave = 1; wave < settled + cycle; ++wave) {
        int most = 0;
        // Each kind is floored before adding, because objects are counted per kind: highest values
        // of 2.9 and 1.9 give 2 + 1 = 3 objects, not 4.
        for (const PlatformSpawnInfo& entry : _platformSpawners)
            most += static_cast<int>(std::floor(entry.waveSpawnInfo.PossibleSpawnNumbers(wave).highest));
        if (most > numberOfSpawningSlots)
            throw std::invalid_argument(fmt::format("{}: wave {} can place {} objects in {} slots (numberOfSpawningSlots)",
                                                    TableName, wave, most, numberOfSpawningSlots));
    }
}

void PlatformSpawningSystem::DescribeFields(engine::FieldList<PlatformSpawningSystem>& f) {
    f.Add("minXPosition", &PlatformSpawningSystem::minXPosition);
    f.Add("maxXPosition", &PlatformSpawningSystem::maxXPosition);
    f.Add("numberOfSpawningSlots", &PlatformSpawningSystem::numberOfSpawningSlots);
    f.Add("platformTopQuote", &PlatformSpawningSystem::platformTopQuote);
    f.Add("_platformSpawners", &PlatformSpawningSystem::_platformSpawners);
}

// Dividing by the slot count less one puts a slot on both ends. From -6 to 6 with 5 slots, index 1
// gives -6 + 12 * (1 / 4) = -3. Without the casts the integer division would give 0 for every slot
// but the last.
float PlatformSpawningSystem::CalculateXSpawningPosition(int atIndex) const {
    return minXPosition + (maxXPosition - minXPosition) *
                              (static_cast<float>(atIndex) / static_cast<float>(numberOfSpawningSlots - 1));
}

engine::Routine PlatformSpawningSystem::SpawnItems(engine::SceneObject* container, int wave) {
    // A wave that was stopped midway leaves templates and slots behind, so the lists are emptied
    // here rather than at the end of placing.
    _templatesToSpawn.clear();
    _spawnedObjectsDuringLastWave.clear();
    _availableSlotIndices.clear();
    // One slot would put every object at 0 / 0; refuse it before anything is placed.
    if (numberOfSpawningSlots < 2)
        throw std::invalid_argument(fmt::format("{}: numberOfSpawningSlots must be 2 or more, was {}", TableName,
                                                numberOfSpawningSlots));
    for (int slot = 0; slot < numberOfSpawningSlots; ++slot) _availableSlotIndices.push_back(slot);

    for (const PlatformSpawnInfo& entry : _platformSpawners) {
        if (!entry.objectToSpawnTemplate)
            throw std::invalid_argument(fmt::format("{}: an entry of _platformSpawners has no template", TableName));
        const std::string& kind = entry.objectToSpawnTemplate->Name();
        const int n = entry.waveSpawnInfo.ObjectCountForWave(wave, CountTableName(kind));
        engine::Log::Info("Spawning {} of type {}", n, kind);
        // One list entry per object makes the later random pick follow the counts: with 3 of one
        // kind and 1 of another, the first kind is drawn three times in four. A count of 0 adds
        // nothing.
        for (int i = 0; i < n; ++i) _templatesToSpawn.push_back(entry.objectToSpawnTemplate);
    }
    // Every object takes a slot of its own for the whole wave; more objects than slots would
    // have nowhere to go.
    if (_templatesToSpawn.size() > _availableSlotIndices.size())
        throw std::invalid_argument(fmt::format("{}: wave {} places {} objects in {} slots", TableName, wave,
                                                _templatesToSpawn.size(), _availableSlotIndices.size()));

    // A plain return keeps this an ordinary function. A co_await or co_return in its body would
    // make it a coroutine, and the exceptions above would then land in the routine instead of
    // reaching the caller.
    return PlaceItems(container);
}

engine::Routine PlatformSpawningSystem::PlaceItems(engine::SceneObject* container) {
    bool first = true;
    while (!_templatesToSpawn.empty()) {
        // The pause stands before every batch but the first, so none follows the last one.
        if (!first) co_await engine::WaitSeconds{engine::Random::Float(0.5f, 1.5f)};
        first = false;
        // The upper bound is exclusive, so this draws 1 or 2. The next line cuts a 2 down to 1
        // when a single template is left.
        int k = engine::Random::Int(1, 3);
        if (k > static_cast<int>(_templatesToSpawn.size())) k = static_cast<int>(_templatesToSpawn.size());
        for (int i = 0; i < k; ++i)
            _spawnedObjectsDuringLastWave.emplace_back(SpawnNewObjectFromTemplates(container));
    }

    while (AnyStillSpawning()) co_await engine::NextFrame{};
}

// An empty list gives false, so a wave without objects ends without waiting a frame.
bool PlatformSpawningSystem::AnyStillSpawning() const {
    for (const engine::WeakRef<SpawnerBase>& spawned : _spawnedObjectsDuringLastWave)
        if (const SpawnerBase* spawner = spawned.Get(); spawner && spawner->IsSpawning()) return true;
    return false;
}

// Needs at least one template and one free slot. Each call uses up one of each, and SpawnItems has
// made sure that the slots do not run out first.
SpawnerBase* PlatformSpawningSystem::SpawnNewObjectFromTemplates(engine::SceneObject* container) {
    const auto i = static_cast<std::size_t>(engine::Random::Int(0, static_cast<int>(_templatesToSpawn.size())));
    const engine::ObjectTemplate* objectTemplate = _templatesToSpawn[i];
    _templatesToSpawn.erase(_templatesToSpawn.begin() + static_cast<std::ptrdiff_t>(i));
    const auto j = static_cast<std::size_t>(engine::Random::Int(0, static_cast<int>(_availableSlotIndices.size())));
    const int slot = _availableSlotIndices[j];
    _availableSlotIndices.erase(_availableSlotIndices.begin() + static_cast<std::ptrdiff_t>(j));

    engine::SceneObject& instance = GetScene().Instantiate(*objectTemplate, container);
    auto* spawner = instance.GetComponent<SpawnerBase>();
    if (!spawner) {
        // The instance is already in the scene, so it is removed before the throw; otherwise it
        // would stay there without ever having played an entry.
        GetScene().Destroy(instance);
        throw std::invalid_argument(
            fmt::format("{}: template {} has no spawner to play its entry", TableName, objectTemplate->Path()));
    }
    // The entry is started before the caller lists the spawner, so the wait in PlaceItems does not
    // mistake it for one that is over.
    spawner->Spawn(CalculateXSpawningPosition(slot), platformTopQuote);
    return spawner;
}

}  // namespace murk
