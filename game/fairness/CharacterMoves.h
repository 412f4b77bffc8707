// What the character can do in one tick, in numbers: its speeds on the ground and in the air,
// its jump arc tick by tick, its collider box and where the walls turn it. Taken from the
// character's own components (the arc by letting its real jump run in its scene), so the
// fairness prover plays the character the game has, not a copy of its rules.
#pragma once

#include <vector>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace murk::fairness {

struct CharacterMoves {
    float frameTime = 1.0f / 60.0f;
    float groundY = 0;          // the height it runs at
    float groundSpeed = 0;      // units per second, on the ground
    float airSpeed = 0;         // while a jump runs
    // Height above groundY at each tick of a jump: rise[0] after the first tick that follows
    // the press, rise.back() = 0 on the tick it lands. Its length is the jump's length in ticks.
    std::vector<float> rise;
    float halfWidth = 0;        // of its collider box, scale included
    float halfHeight = 0;
    float offsetX = 0;
    float offsetY = 0;
    // The character's x at which its box touches the left and the right wall's box: a wall
    // turns it on the tick it comes to touch one, and ignores turns while it touches.
    float leftTurnX = 0;
    float rightTurnX = 0;

    // From the character object of a loaded stage and the stage's walls (objects tagged
    // "Wall"). The jump is played on the character itself, so call it before the stage's
    // waves start; the character is left standing at its start, not playing, with its collider
    // off. Throws std::invalid_argument naming what is missing.
    static CharacterMoves Measure(engine::Scene& scene, engine::SceneObject& character);
};

}  // namespace murk::fairness
