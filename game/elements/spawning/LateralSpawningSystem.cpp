// The lateral spawning system's wave: build the list, send objects in one by one, wait for the
// entries.
#include "game/elements/spawning/LateralSpawningSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/ObjectTemplate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/elements/spawning/LateralSpawner.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace murk {

namespace {

// Turns the count tables into a flat list of pending objects, then empties that list at random
// while the wave runs. SpawnItems does the counting and PlaceItems the timed placing, drawing with
// DrawNextObject and creating with SpawnNewObjectFromTemplates. They share the pending list, the
// per-row counters and the per-side entry times as members, so one wave's placing must be finished
// before SpawnItems is called again. The placing routine ends only when no object it sent in is
// still playing its entry.
constexpr const char* TableName = "lateral spawning";

// How a designer finds one kind's count table in errors.
std::string CountTableName(const std::string& kind) { return fmt::format("{}: count table of {}", TableName, kind); }

}  // namespace

void LateralSpawningSystem::CheckTables() const {
    for (const LateralSpawnInfo& entry : lateralSpawners) {
        if (!entry.objectToSpawnTemplate)
            throw std::invalid_argument(fmt::format("{}: an entry of lateralSpawners has no template", TableName));
        const std::string& kind = entry.objectToSpawnTemplate->Name();
        if (entry.preferredRow < 0 || entry.preferredRow >= static_cast<int>(spawningQuotes.size()))
            throw std::invalid_argument(fmt::format("{}: {} has preferredRow {}, outside the {} rows of spawningQuotes",
                                                    TableName, kind, entry.preferredRow, spawningQuotes.size()));
        // Runs after the template check, since the table's name in errors is built from the
        // template's name.
        entry.waveSpawnInfo.CheckCountTable(CountTableName(kind));
    }
}

void LateralSpawningSystem::DescribeFields(engine::FieldList<LateralSpawningSystem>& f) {
    f.Add("spawningQuotes", &LateralSpawningSystem::spawningQuotes);
    f.Add("leftSpawningPosition", &LateralSpawningSystem::leftSpawningPosition);
    f.Add("rightSpawningPosition", &LateralSpawningSystem::rightSpawningPosition);
    f.Add("xOffsetForMultipleAtSomeQuote", &LateralSpawningSystem::xOffsetForMultipleAtSomeQuote);
    f.Add("lateralSpawners", &LateralSpawningSystem::lateralSpawners);
    f.Add("minSecondsApartOnOneSide", &LateralSpawningSystem::minSecondsApartOnOneSide);
}

// The first entry's table sets the pace for all kinds, so the order of lateralSpawners matters.
// The list must not be empty; PlaceItems asks only while objects are pending, which takes at least
// one entry.
float LateralSpawningSystem::GetNormalizedDifficultyModifier(int waveNum) const {
    return lateralSpawners[0].waveSpawnInfo.GetEndlessNormalizedValueForDifficulty(waveNum);
}

// An ordinary function, not a coroutine: the counting runs during the call, so bad data throws
// straight to the caller. Adding a co_await here would move those errors into the routine.
engine::Routine LateralSpawningSystem::SpawnItems(engine::SceneObject* container, int wave) {
    _objectsToSpawn.clear();
    _spawnedObjectsDuringLastWave.clear();
    _availableQuotesIndices.clear();
    _availableQuotesIndices.resize(spawningQuotes.size(), QuoteSpawnInfo{});
    // Clearing the flags is enough: the times in _lastApartEntry are read only when their side's
    // flag is set.
    _anyApartEntry[0] = _anyApartEntry[1] = false;

    for (const LateralSpawnInfo& entry : lateralSpawners) {
        if (!entry.objectToSpawnTemplate)
            throw std::invalid_argument(fmt::format("{}: an entry of lateralSpawners has no template", TableName));
        const std::string& kind = entry.objectToSpawnTemplate->Name();
        // Checked for every kind, placed this wave or not: the row is wrong either way.
        if (entry.preferredRow < 0 || entry.preferredRow >= static_cast<int>(spawningQuotes.size()))
            throw std::out_of_range(fmt::format("{}: {} has preferredRow {}, outside the {} rows of spawningQuotes",
                                                TableName, kind, entry.preferredRow, spawningQuotes.size()));
        const int n = entry.waveSpawnInfo.ObjectCountForWave(wave, CountTableName(kind));
        engine::Log::Info("Spawning {} of type {}", n, kind);
        for (int i = 0; i < n; ++i)
            _objectsToSpawn.push_back({entry.objectToSpawnTemplate, entry.preferredRow, entry.keepsApartOnItsSide});
    }

    return PlaceItems(container, wave);
}

engine::Routine LateralSpawningSystem::PlaceItems(engine::SceneObject* container, int wave) {
    bool first = true;
    while (!_objectsToSpawn.empty()) {
        if (!first) {
            const float m = std::clamp(GetNormalizedDifficultyModifier(wave), 0.0f, 1.0f);
            // The gap runs from 1 s at modifier 0 to 0.7 s at modifier 1; 0.5 gives 0.85 s. The
            // clamp keeps it in that range whatever the table yields.
            co_await engine::WaitSeconds{1.0f - 0.3f * m};
        }
        first = false;
        // One at a time; the batch size is drawn all the same, as the platform system draws its own.
        int k = engine::Random::Int(1, 2);
        // Random::Int excludes its upper bound, as the index draw in DrawNextObject relies on, so
        // k is 1 here. The cap would matter only for a wider draw.
        if (k > static_cast<int>(_objectsToSpawn.size())) k = static_cast<int>(_objectsToSpawn.size());
        for (int i = 0; i < k; ++i) {
            const Drawn drawn = DrawNextObject();
            const int side = drawn.fromRight ? 1 : 0;
            if (drawn.keepsApart && _anyApartEntry[side]) {
                // With 3 s apart, a last entry at 20.0 and the time now 21.2, the wait is 1.8 s.
                // The object is already drawn, so it keeps its side and holds up everything behind
                // it.
                const double due = _lastApartEntry[side] + static_cast<double>(minSecondsApartOnOneSide);
                const double now = engine::Time::GameTime();
                if (due > now) co_await engine::WaitSeconds{static_cast<float>(due - now)};
            }
            if (drawn.keepsApart) {
                _anyApartEntry[side] = true;
                // Reads the clock again, because the wait above may have moved it on from the
                // earlier reading.
                _lastApartEntry[side] = engine::Time::GameTime();
            }
            _spawnedObjectsDuringLastWave.emplace_back(SpawnNewObjectFromTemplates(container, drawn));
        }
    }

    while (AnyStillSpawning()) co_await engine::NextFrame{};
}

bool LateralSpawningSystem::AnyStillSpawning() const {
    for (const engine::WeakRef<LateralSpawner>& spawned : _spawnedObjectsDuringLastWave)
        if (const LateralSpawner* spawner = spawned.Get(); spawner && spawner->IsSpawning()) return true;
    return false;
}

LateralSpawningSystem::Drawn LateralSpawningSystem::DrawNextObject() {
    const auto i = static_cast<std::size_t>(engine::Random::Int(0, static_cast<int>(_objectsToSpawn.size())));
    // Copied before the erase, which would leave a reference pointing at another element or past
    // the end. Drawing without replacement keeps each kind's count exact while mixing the order.
    const ToSpawn next = _objectsToSpawn[i];
    _objectsToSpawn.erase(_objectsToSpawn.begin() + static_cast<std::ptrdiff_t>(i));
    const bool fromRight = engine::Random::Int(0, 2) == 1;
    return {next.objectTemplate, next.row, next.keepsApart, fromRight};
}

LateralSpawner* LateralSpawningSystem::SpawnNewObjectFromTemplates(engine::SceneObject* container, const Drawn& drawn) {
    const engine::ObjectTemplate* objectTemplate = drawn.objectTemplate;
    const int row = drawn.row;
    const float quote = spawningQuotes[static_cast<std::size_t>(row)];
    QuoteSpawnInfo& q = _availableQuotesIndices[static_cast<std::size_t>(row)];
    float offset = 0.0f;
    const LateralSpawningPositionInfo* positions = nullptr;
    Direction direction = Direction::None;
    if (drawn.fromRight) {
        // Uses the count before it is raised, so the first object of a row and side is not
        // shifted. With an offset of 2, three from the right get 0, 2 and 4, and three from the
        // left 0, -2 and -4.
        offset = xOffsetForMultipleAtSomeQuote * static_cast<float>(q.spawnedOnRight);
        ++q.spawnedOnRight;
        positions = &rightSpawningPosition;
        direction = Direction::Left;
    } else {
        offset = static_cast<float>(q.spawnedOnLeft) * -xOffsetForMultipleAtSomeQuote;
        ++q.spawnedOnLeft;
        positions = &leftSpawningPosition;
        direction = Direction::Right;
    }

    engine::SceneObject& instance = GetScene().Instantiate(*objectTemplate, container);
    auto* spawner = instance.GetComponent<LateralSpawner>();
    if (!spawner) {
        // The instance already exists in the scene, so it is removed before the throw rather than
        // left behind with no entry to play.
        GetScene().Destroy(instance);
        throw std::invalid_argument(
            fmt::format("{}: template {} has no LateralSpawner to play its entry", TableName, objectTemplate->Path()));
    }
    // Both ends shift by the same offset, so a staggered object slides the same distance in the
    // same time as an unshifted one.
    spawner->Spawn(direction, quote, positions->hiddenXPosition + offset, positions->spawnXPosition + offset);
    return spawner;
}

}  // namespace murk
