// What the autoplay players see of the stage: the character and its movement, the walls, the
// spawned objects (with when each was first seen, which tells how far a side entry has come,
// and its components, found once) and the buttons, each looked for again now and then until
// found. The players read it as a person reads the screen; it changes nothing in the scene.
#pragma once

#include "engine/scene/WeakRef.h"
#include "game/autoplay/StageBox.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Body2D;
class Button;
class Collider2D;
class Scene;
class SceneObject;
}  // namespace engine

namespace murk {

class ICollectible;
class JumpMovement;
class LateralMovement;
class LateralSpawner;
class MainCharacterBehaviour;
class SpawningSystem;

struct AutoplayStage {
    explicit AutoplayStage(engine::Scene& s) : scene(s) {}

    engine::Scene& scene;

    engine::WeakRef<MainCharacterBehaviour> character;
    LateralMovement* movement = nullptr;
    JumpMovement* jump = nullptr;
    engine::Body2D* body = nullptr;
    engine::Collider2D* collider = nullptr;
    std::int64_t nextCharacterSearch = 0;
    bool wasJumping = false;
    std::int64_t jumpStartTick = -1;

    std::vector<StageBox> walls;
    bool wallsFound = false;

    engine::WeakRef<SpawningSystem> spawning;
    std::int64_t nextSpawningSearch = 0;

    // A spawned ghost or pickup. Its other components live as long as its collider, so they
    // are found once, when it is first seen.
    struct Tracked {
        engine::WeakRef<engine::Collider2D> collider;
        const engine::SceneObject* object = nullptr;  // the collider's, alive while it is
        std::int64_t firstSeenTick = 0;
        float lastX = 0;
        float slidePerTick = 0;  // how fast its side entry slides, as seen
        bool obstacle = false;
        const ICollectible* collectible = nullptr;
        const LateralSpawner* spawner = nullptr;
        const engine::Body2D* body = nullptr;
        const LateralMovement* lateral = nullptr;
    };
    std::vector<Tracked> tracked;

    struct ButtonSeen {
        std::string name;
        engine::WeakRef<engine::Button> button;
        std::int64_t nextSearch = 0;
        std::int64_t visibleSince = -1;
    };
    std::vector<ButtonSeen> buttons;

    MainCharacterBehaviour* Character() { return character.Get(); }

    // Alive and running: a game is on and the halves steer.
    bool InPlay();

    // Step 1 of a tick, before the players choose: finds what is missing, notes a jump's
    // start and follows the spawned objects.
    void Refresh(std::int64_t now);

    // The button by name when it is on screen and can be pressed; also notes since when.
    // Names are views: this runs every tick between games and must not allocate.
    engine::Button* Visible(std::string_view name, std::int64_t now, bool& settled);

private:
    void TrackSpawned(std::int64_t now);
};

}  // namespace murk
