// What this build uses for the platform-dependent parts of the game. The desktop build hands
// the player's rules the screen halves and the arrow keys together, behind one input.
#pragma once

namespace engine {
class SceneObject;
}

namespace murk {

class IPlayerInput;

class PlatformComponentFactory {
public:
    PlatformComponentFactory() = delete;

    // Adds the input source (and the sources it combines) to the object; never empty.
    static IPlayerInput& AddPlayerInputComponent(engine::SceneObject& object);
};

}  // namespace murk
