// Loading the stage out of the scene file and recording what the waves place.
#include "game/fairness/FairnessStage.h"

#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentCatalogue.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/GameComponents.h"
#include "game/elements/spawning/SpawningSystem.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include <unistd.h>

namespace murk::fairness {

namespace {

// How long a recording may run past the last wave asked for, waiting for its obstacles to go.
constexpr double LongestTailSeconds = 60.0;
// A run whose waves take longer than this each is taken for one that never ends.
constexpr double LongestWaveSeconds = 300.0;

// The scene loader takes a path, so a cut-down scene has to pass through a file. The process id
// and the counter keep the names apart when several processes, or several stages in one process,
// write at once.
std::string WriteScene(const nlohmann::json& scene, const char* what) {
    static std::atomic<int> counter{0};
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
        fmt::format("murk-fairness-{}-{}-{}.json", ::getpid(), counter++, what);
    std::ofstream out(path);
    out << scene.dump();
    if (!out) throw std::runtime_error(fmt::format("fairness: cannot write {}", path.string()));
    return path.string();
}

// Looks only at the list's own elements, not at their children, and takes the first match. The
// pointer leads into the list, so it holds only while the list is not changed; null when nothing
// has the name.
const nlohmann::json* FindByName(const nlohmann::json& list, const std::string& name) {
    for (const nlohmann::json& object : list)
        if (object.is_object() && object.value("name", "") == name) return &object;
    return nullptr;
}

// Entry k of the track's lists belongs to game tick firstTick + k. Once alive is false the object
// has left the container and may be freed, so the pointer must not be followed any more.
struct Track {
    engine::SceneObject* object;
    std::int64_t firstTick;
    ObstacleTrack track;
    bool alive = true;
};

// Whether an obstacle at x can touch the character anywhere it can be.
bool CanReach(const CharacterMoves& moves, const ObstacleTrack& o, float x) {
    // One tick of the faster move is added as a margin. With half widths 0.3 and 0.5, a speed of 6
    // and a frame of 1/60 s, reach is 0.9; with no offsets and a right turn at x 3, an obstacle at
    // 3.8 still counts and one at 4.0 does not.
    const float reach = moves.halfWidth + o.halfWidth + std::max(moves.groundSpeed, moves.airSpeed) * moves.frameTime;
    const float c = x + o.offsetX - moves.offsetX;
    return c + reach >= moves.leftTurnX && c - reach <= moves.rightTurnX;
}

}  // namespace

FairnessStage::FairnessStage(const std::string& scenePath) : _catalogue(std::make_unique<engine::ComponentCatalogue>()) {
    engine::RegisterEngineComponents(*_catalogue);
    RegisterGameComponents(*_catalogue);

    const std::filesystem::path full = std::filesystem::path(engine::Assets::Root()) / scenePath;
    std::ifstream in(full);
    if (!in) throw engine::SceneDataError(fmt::format("{}: cannot be read", scenePath));
    nlohmann::json scene;
    try {
        scene = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw engine::SceneDataError(fmt::format("{}: {}", scenePath, e.what()));
    }
    const nlohmann::json* objects = scene.is_object() && scene.contains("objects") ? &scene["objects"] : nullptr;
    const nlohmann::json* stage = objects ? FindByName(*objects, "Stage") : nullptr;
    const nlohmann::json* spawning = objects ? FindByName(*objects, "Spawning") : nullptr;
    if (!stage || !spawning)
        throw std::invalid_argument(fmt::format("fairness: {} has no object \"Stage\" and \"Spawning\" at its top", scenePath));

    // Stage goes in first: the removal of the character below relies on it being at index 0.
    nlohmann::json withCharacter = {{"objects", nlohmann::json::array({*stage, *spawning})}};
    if (scene.contains("sortingLayers")) withCharacter["sortingLayers"] = scene["sortingLayers"];
    nlohmann::json withoutCharacter = withCharacter;
    // A missing "children" becomes a null value here instead of an error, and the array check that
    // follows refuses it. This is a reference, so the erase below edits the scene that gets
    // written.
    nlohmann::json& children = withoutCharacter["objects"][0]["children"];
    if (!children.is_array() || !FindByName(children, "Character"))
        throw std::invalid_argument(fmt::format("fairness: {} has no \"Stage/Character\"", scenePath));
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](const nlohmann::json& o) { return o.value("name", "") == "Character"; }),
                   children.end());
    _stageFile = WriteScene(withCharacter, "stage");
    _spawningFile = WriteScene(withoutCharacter, "waves");

    // Measuring belongs in the constructor because every recording needs the result: the frame
    // time sets its clock and the character's reach decides where a wave ends.
    engine::Scene measured;
    engine::LoadScene(measured, _stageFile, *_catalogue);
    _moves = CharacterMoves::Measure(measured, *measured.Find("Stage/Character"));
    engine::MainThread::Clear();
}

FairnessStage::~FairnessStage() {
    // With an error code, remove reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove(_stageFile, ignored);
    std::filesystem::remove(_spawningFile, ignored);
}

void FairnessStage::LoadStage(engine::Scene& scene) const { engine::LoadScene(scene, _stageFile, *_catalogue); }

// Works in two passes: it plays the run once, keeping one track per obstacle in game ticks, then
// cuts a window out of those tracks for each wave. Though const, it resets the engine's clock and
// random generator, so it must not be called in the middle of another scene's play.
std::vector<WaveFormation> FairnessStage::RecordWaves(std::uint64_t seed, int lastWave) const {
    engine::Time::Reset(_moves.frameTime);
    engine::MainThread::Clear();
    // Seeded before the scene loads, so that any random draw made while loading comes from the
    // seed too.
    engine::Random::Seed(seed);
    engine::Scene scene;
    engine::LoadScene(scene, _spawningFile, *_catalogue);
    engine::SceneObject& spawning = *scene.Find("Spawning");
    auto& scheduler = *spawning.GetComponent<SpawningSystem>();
    engine::SceneObject& container = scheduler.spawnedElementsContainer ? *scheduler.spawnedElementsContainer : spawning;

    std::vector<Track> tracks;
    std::map<int, std::int64_t> waveStarts;
    // The container's children as of the previous tick. It starts empty, so children the scene
    // file already holds count as placed by the first tick.
    std::vector<engine::SceneObject*> known;
    scheduler.Play(true);
    // Negative until a wave after lastWave has begun.
    std::int64_t tailEnd = -1;
    while (true) {
        // Deadly in the coming physics step: the collider as the last tick left it.
        for (Track& t : tracks) {
            if (!t.alive) continue;
            const auto* box = t.object->GetComponent<engine::BoxCollider>();
            // Pushed before the tick while the position is pushed after it, so both land at the
            // same index. An obstacle that goes during the tick gets no position, which leaves its
            // deadly list one entry longer; that entry is cleared below.
            t.track.deadly.push_back(!t.object->IsDestroyed() && t.object->ActiveInHierarchy() && box && box->Enabled());
        }
        scene.Tick();
        const std::int64_t tick = engine::Time::Tick();
        // Stops a run whose scheduler never gets past lastWave. For lastWave 3 and a frame of 0.02
        // s the limit is 5 * 300 / 0.02, about 75,000 ticks.
        if (tick > static_cast<std::int64_t>((lastWave + 2) * LongestWaveSeconds / _moves.frameTime))
            throw std::runtime_error(fmt::format("fairness: wave {} was not over after {} s a wave", lastWave, LongestWaveSeconds));
        const int wave = scheduler.CurrentWaveNum();
        for (Track& t : tracks) {
            if (!t.alive) continue;
            // The pointer is only compared with the children, not followed, because the object may
            // have been freed during the tick.
            if (std::find(container.Children().begin(), container.Children().end(), t.object) == container.Children().end()) {
                t.alive = false;
                t.track.deadly.back() = 0;
                continue;
            }
            const engine::Vec3 p = t.object->GetTransform().Position();
            t.track.x.push_back(p.x);
            t.track.y.push_back(p.y);
        }
        // What this tick placed.
        for (engine::SceneObject* child : container.Children()) {
            if (child->IsDestroyed() || std::find(known.begin(), known.end(), child) != known.end()) continue;
            // emplace keeps the first tick stored for a wave. It comes before the tag check, so a
            // wave starts with the first thing it places, obstacle or not.
            waveStarts.emplace(wave, tick);
            if (!child->CompareTag("Obstacle")) continue;
            const auto* box = child->GetComponent<engine::BoxCollider>();
            if (!box) continue;
            const engine::Vec3 s = child->GetTransform().LossyScale();
            const engine::Vec3 p = child->GetTransform().Position();
            Track t{child, tick, {}, true};
            t.track.name = child->Name();
            t.track.wave = wave;
            // The absolute scale keeps a mirrored object's box positive: size 2 at scale -0.5
            // gives a half width of 0.5.
            t.track.halfWidth = 0.5f * box->size.x * std::fabs(s.x);
            t.track.halfHeight = 0.5f * box->size.y * std::fabs(s.y);
            t.track.offsetX = box->offset.x * std::fabs(s.x);
            t.track.offsetY = box->offset.y * std::fabs(s.y);
            t.track.x.push_back(p.x);
            t.track.y.push_back(p.y);
            t.track.deadly.push_back(0);  // placed in this tick's routines: not in its physics
            tracks.push_back(std::move(t));
        }
        // Replaced rather than extended, so pointers to objects long gone do not pile up and hide
        // a later object that gets the same address.
        known.assign(container.Children().begin(), container.Children().end());
        // The obstacles of lastWave may still be moving when the next wave begins, so recording
        // goes on; at 0.02 s a frame for at most about 3,000 ticks more.
        if (wave > lastWave && tailEnd < 0) tailEnd = tick + static_cast<std::int64_t>(LongestTailSeconds / _moves.frameTime);
        if (tailEnd >= 0) {
            const bool anyLeft = std::any_of(tracks.begin(), tracks.end(),
                                             [&](const Track& t) { return t.alive && t.track.wave <= lastWave; });
            // Reaching the tail's end is no error: the tracks simply stop there. Obstacles of
            // later waves do not hold the recording open.
            if (!anyLeft || tick >= tailEnd) break;
        }
    }
    scheduler.Stop();
    engine::MainThread::Clear();

    std::vector<WaveFormation> waves;
    for (int n = 1; n <= lastWave; ++n) {
        WaveFormation f;
        f.seed = seed;
        f.wave = n;
        const auto start = waveStarts.find(n);
        if (start == waveStarts.end()) {
            // A wave that placed nothing still gets an entry, with 0 ticks and no obstacles, so
            // wave n is always at index n - 1 of the result.
            waves.push_back(f);
            continue;
        }
        f.startTick = start->second;
        // The end: the last tick one of the wave's own obstacles is deadly within reach.
        std::int64_t end = f.startTick;
        for (const Track& t : tracks) {
            if (t.track.wave != n) continue;
            for (std::size_t k = 0; k < t.track.x.size() && k < t.track.deadly.size(); ++k)
                if (t.track.deadly[k] && CanReach(_moves, t.track, t.track.x[k]))
                    end = std::max(end, t.firstTick + static_cast<std::int64_t>(k));
        }
        // Counts both ends and one tick more. A start at 100 and an end at 340 give 242 ticks:
        // index 240 is the last deadly one and 241 the tick after it. A wave with nothing deadly
        // in reach gets 2.
        f.ticks = static_cast<int>(end - f.startTick + 2);
        for (const Track& t : tracks) {
            // Obstacles left over from earlier waves are not part of this formation; later ones
            // are.
            if (t.track.wave < n) continue;
            ObstacleTrack o = t.track;
            o.x.assign(static_cast<std::size_t>(f.ticks), 0.0f);
            o.y.assign(static_cast<std::size_t>(f.ticks), 0.0f);
            o.deadly.assign(static_cast<std::size_t>(f.ticks), 0);
            bool any = false;
            for (int k = 0; k < f.ticks; ++k) {
                // From formation index to track index. For a wave starting at tick 100 and an
                // obstacle placed at 130, k = 30 gives 0; smaller k are negative and keep the
                // zeros, where the position means nothing because deadly is 0.
                const std::int64_t at = f.startTick + k - t.firstTick;
                if (at < 0 || at >= static_cast<std::int64_t>(t.track.x.size())) continue;
                const auto a = static_cast<std::size_t>(at);
                o.x[static_cast<std::size_t>(k)] = t.track.x[a];
                o.y[static_cast<std::size_t>(k)] = t.track.y[a];
                o.deadly[static_cast<std::size_t>(k)] = a < t.track.deadly.size() ? t.track.deadly[a] : 0;
                any = any || o.deadly[static_cast<std::size_t>(k)];
            }
            // Obstacles that are never deadly within the window are dropped, so indices into
            // f.obstacles do not match those of tracks.
            if (any) f.obstacles.push_back(std::move(o));
        }
        waves.push_back(std::move(f));
    }
    return waves;
}

}  // namespace murk::fairness
