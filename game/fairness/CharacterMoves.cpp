// Reads the character's numbers off its components and plays one real jump for its arc.
#include "game/fairness/CharacterMoves.h"

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/character/MainCharacterBehaviour.h"
#include "game/movement/JumpMovement.h"
#include "game/movement/LateralMovement.h"

#include <cmath>
#include <functional>
#include <stdexcept>

namespace murk::fairness {

namespace {

// A jump that has not landed after this many ticks is a broken one (gravity not downwards).
constexpr int LongestJumpTicks = 60 * 10;

// Reads the character's height where the game's own components do: after the physics step of
// each tick, before the routines (the landing puts it back on its take-off height only then).
class HeightProbe : public engine::Component {
public:
    std::vector<float> heights;
    void OnFrame() override { heights.push_back(GetTransform().Position().y); }
};

struct Box {
    float centerX, halfWidth;
};

Box WorldBox(const engine::SceneObject& object, const engine::BoxCollider& box) {
    const engine::Vec3 p = object.GetTransform().Position();
    const engine::Vec3 s = object.GetTransform().LossyScale();
    return {p.x + box.offset.x * std::fabs(s.x), 0.5f * box.size.x * std::fabs(s.x)};
}

void FindWalls(engine::SceneObject& object, std::vector<engine::SceneObject*>& walls) {
    if (object.CompareTag("Wall") && object.GetComponent<engine::BoxCollider>()) walls.push_back(&object);
    for (engine::SceneObject* child : object.Children()) FindWalls(*child, walls);
}

}  // namespace

CharacterMoves CharacterMoves::Measure(engine::Scene& scene, engine::SceneObject& character) {
    auto* behaviour = character.GetComponent<MainCharacterBehaviour>();
    auto* lateral = character.GetComponent<LateralMovement>();
    auto* jump = character.GetComponent<JumpMovement>();
    auto* collider = character.GetComponent<engine::BoxCollider>();
    if (!behaviour || !lateral || !jump || !collider)
        throw std::invalid_argument("fairness: the character needs MainCharacterBehaviour, LateralMovement, "
                                    "JumpMovement and a BoxCollider");

    CharacterMoves moves;
    moves.frameTime = engine::Time::FrameTime();
    const engine::Vec3 start = character.GetTransform().Position();
    const engine::Vec3 scale = character.GetTransform().LossyScale();
    moves.groundY = start.y;
    moves.groundSpeed = std::fabs(lateral->movementSpeed);
    moves.airSpeed = std::fabs(behaviour->lateralSpeedWhileJumping);
    moves.halfWidth = 0.5f * collider->size.x * std::fabs(scale.x);
    moves.halfHeight = 0.5f * collider->size.y * std::fabs(scale.y);
    moves.offsetX = collider->offset.x * std::fabs(scale.x);
    moves.offsetY = collider->offset.y * std::fabs(scale.y);

    std::vector<engine::SceneObject*> walls;
    for (engine::SceneObject* root : scene.Roots()) FindWalls(*root, walls);
    bool haveLeft = false, haveRight = false;
    for (engine::SceneObject* wall : walls) {
        const Box w = WorldBox(*wall, *wall->GetComponent<engine::BoxCollider>());
        if (w.centerX < start.x) {
            const float x = w.centerX + w.halfWidth + moves.halfWidth - moves.offsetX;
            moves.leftTurnX = haveLeft ? std::max(moves.leftTurnX, x) : x;
            haveLeft = true;
        } else {
            const float x = w.centerX - w.halfWidth - moves.halfWidth - moves.offsetX;
            moves.rightTurnX = haveRight ? std::min(moves.rightTurnX, x) : x;
            haveRight = true;
        }
    }
    if (!haveLeft || !haveRight)
        throw std::invalid_argument("fairness: the stage needs a wall tagged \"Wall\" on each side of the character");

    // The character stands (no direction) and touches nothing while its jump plays here. The
    // jump is asked for where a player's press asks for it, in a tick's frame step, so the
    // heights are those of the ticks after that one, up to the tick it lands in.
    collider->SetEnabled(false);
    auto& probe = character.AddComponent<HeightProbe>();
    scene.Tick();
    probe.heights.clear();
    behaviour->Jump();
    for (int tick = 0; jump->IsJumping(); ++tick) {
        if (tick >= LongestJumpTicks)
            throw std::invalid_argument("fairness: the character's jump does not land (is its gravity negative?)");
        scene.Tick();
    }
    for (const float y : probe.heights) moves.rise.push_back(y - moves.groundY);
    probe.SetEnabled(false);
    return moves;
}

}  // namespace murk::fairness
