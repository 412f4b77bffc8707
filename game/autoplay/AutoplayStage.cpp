// The autoplay players' view of the stage, refreshed once a tick.
#include "game/autoplay/AutoplayStage.h"

#include "engine/physics/Body2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/autoplay/AutoplayTicks.h"
#include "game/autoplay/ColliderShape.h"
#include "game/character/MainCharacterBehaviour.h"
#include "game/elements/ICollectible.h"
#include "game/elements/spawning/LateralSpawner.h"
#include "game/elements/spawning/SpawningSystem.h"
#include "game/movement/JumpMovement.h"
#include "game/movement/LateralMovement.h"

#include <algorithm>

namespace murk {

namespace {

// Keeps cached handles to the character, walls, spawned objects and buttons, so that a tick rarely
// has to walk the scene. Refresh finds whatever is missing, notes the start of a jump, then has
// TrackSpawned follow the children of the spawning system's container. Buttons are looked up apart
// from that, when Visible is asked for one. The weak references tell whether a find is still
// alive, and the raw pointers stored beside them may be used only after that check.
constexpr const char* WallTag = "Wall";
constexpr const char* CollectibleTag = "Collectible";
constexpr const char* ObstacleTag = "Obstacle";

// A button is tapped once it has been on screen this long (its panel's tween has opened it).
constexpr double ButtonSettleSeconds = 0.5;
// Objects not found yet are looked for again this often, not every tick: the character and
// the waves rarely, the buttons (some are made when their screen opens) often.
constexpr std::int64_t SearchEveryTicks = 30;
constexpr std::int64_t ButtonSearchEveryTicks = 5;

// Depth first, a parent before its children. The first active match wins; failing that, the first
// inactive one is returned, or null. A destroyed object is skipped along with its children.
engine::SceneObject* FindByName(const std::vector<engine::SceneObject*>& objects, std::string_view name) {
    engine::SceneObject* inactive = nullptr;
    for (engine::SceneObject* object : objects) {
        if (object->IsDestroyed()) continue;
        if (object->Name() == name) {
            if (object->ActiveInHierarchy()) return object;
            if (!inactive) inactive = object;
        }
        if (engine::SceneObject* found = FindByName(object->Children(), name)) {
            if (found->ActiveInHierarchy()) return found;
            if (!inactive) inactive = found;
        }
    }
    return inactive;
}

// Inactive walls are gathered too. A tagged object without a collider adds no box, but its
// children are still searched.
void FindWalls(const std::vector<engine::SceneObject*>& objects, std::vector<StageBox>& walls) {
    for (engine::SceneObject* object : objects) {
        if (object->IsDestroyed()) continue;
        if (object->CompareTag(WallTag)) {
            if (const auto* collider = object->GetComponent<engine::Collider2D>()) walls.push_back(BoxOf(*collider));
        }
        FindWalls(object->Children(), walls);
    }
}

}  // namespace

bool AutoplayStage::InPlay() {
    MainCharacterBehaviour* c = Character();
    // The order matters: movement is only good to read while the character is alive.
    return c && !c->IsDead() && movement->CurrentDirection() != Direction::None;
}

void AutoplayStage::Refresh(std::int64_t now) {
    if (!character && now >= nextCharacterSearch) {
        nextCharacterSearch = now + SearchEveryTicks;
        scene.ForEachComponent([&](engine::Component& component) {
            // This leaves only the lambda: the scan goes on, and later components are passed over.
            if (character) return;
            if (auto* found = dynamic_cast<MainCharacterBehaviour*>(&component)) {
                character = engine::WeakRef<MainCharacterBehaviour>(found);
                movement = found->GetComponent<LateralMovement>();
                jump = found->GetComponent<JumpMovement>();
                body = found->GetComponent<engine::Body2D>();
                collider = found->GetComponent<engine::Collider2D>();
                // All four or nothing: a live character means that these pointers were found, so
                // other code tests only the character. After a reset, a later component in the
                // same scan may still be taken.
                if (!movement || !jump || !body || !collider) character.Reset();
            }
        });
    }
    // Done on the first call only, even if no wall turns up; the boxes are not read again.
    if (!wallsFound) {
        FindWalls(scene.Roots(), walls);
        wallsFound = true;
    }
    if (!spawning && now >= nextSpawningSearch) {
        nextSpawningSearch = now + SearchEveryTicks;
        scene.ForEachComponent([&](engine::Component& component) {
            if (auto* found = dynamic_cast<SpawningSystem*>(&component); found && !spawning)
                spawning = engine::WeakRef<SpawningSystem>(found);
        });
    }

    if (Character()) {
        const bool jumping = jump->IsJumping();
        // Seen one tick late: the jump began in the tick that has just run.
        if (jumping && !wasJumping) jumpStartTick = now;
        // Updated every tick, so only the change from ground to air counts: a jump seen at ticks
        // 41, 42 and 43 keeps 41 as its start.
        wasJumping = jumping;
    }

    TrackSpawned(now);
}

void AutoplayStage::TrackSpawned(std::int64_t now) {
    // Must come before the early return and the search by address below, as a new object could
    // reuse a dead one's address.
    std::erase_if(tracked, [](const Tracked& t) { return !t.collider; });
    SpawningSystem* system = spawning.Get();
    if (!system || !system->spawnedElementsContainer) return;
    for (engine::SceneObject* child : system->spawnedElementsContainer->Children()) {
        if (child->IsDestroyed()) continue;
        // One already tracked only moves on (the dead were let go above, so a tracked object is
        // this one and no other): its tags and components are read once, when first seen.
        auto it = std::find_if(tracked.begin(), tracked.end(), [&](const Tracked& t) { return t.object == child; });
        if (it != tracked.end()) {
            const float x = child->GetTransform().Position().x;
            // A tick without movement keeps the last speed: from 2.0 to 2.25 gives 0.25, and
            // staying at 2.25 leaves it at 0.25.
            if (x != it->lastX) it->slidePerTick = x - it->lastX;
            it->lastX = x;
            continue;
        }
        const bool obstacle = child->CompareTag(ObstacleTag);
        if (!obstacle && !child->CompareTag(CollectibleTag)) continue;
        auto* childCollider = child->GetComponent<engine::Collider2D>();
        // Not tracked yet, so it is looked at afresh next tick.
        if (!childCollider) continue;
        Tracked seen;
        seen.collider = engine::WeakRef<engine::Collider2D>(childCollider);
        seen.object = child;
        seen.firstSeenTick = now;
        seen.lastX = child->GetTransform().Position().x;
        seen.obstacle = obstacle;
        seen.collectible = child->GetComponent<ICollectible>();
        seen.spawner = child->GetComponent<LateralSpawner>();
        seen.body = child->GetComponent<engine::Body2D>();
        seen.lateral = child->GetComponent<LateralMovement>();
        tracked.push_back(seen);
    }
}

engine::Button* AutoplayStage::Visible(std::string_view name, std::int64_t now, bool& settled) {
    auto it = std::find_if(buttons.begin(), buttons.end(), [&](const ButtonSeen& b) { return b.name == name; });
    // The name is copied only here, on the first request; later calls just compare views.
    if (it == buttons.end()) it = buttons.insert(buttons.end(), ButtonSeen{std::string(name), {}, 0, -1});
    if (!it->button && now >= it->nextSearch) {
        it->nextSearch = now + ButtonSearchEveryTicks;
        // A button that is still inactive can be found and kept here; the test below holds it back
        // until it is enabled.
        if (engine::SceneObject* object = FindByName(scene.Roots(), name))
            if (auto* button = object->GetComponent<engine::Button>())
                it->button = engine::WeakRef<engine::Button>(button);
    }
    engine::Button* button = it->button.Get();
    if (!button || !button->IsActiveAndEnabled()) {
        // Hiding restarts the wait, so a reopened button has to settle again.
        it->visibleSince = -1;
        settled = false;
        return nullptr;
    }
    if (it->visibleSince < 0) it->visibleSince = now;
    // Counted from the first call that saw it active: if the wait were 30 ticks, one seen at 100
    // would settle at 130.
    settled = now - it->visibleSince >= TicksFor(ButtonSettleSeconds);
    return button;
}

}  // namespace murk
