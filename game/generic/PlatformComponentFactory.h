// What this build uses for the platform-dependent parts of the game. The desktop build hands
// the player's rules the screen halves and the arrow keys together, behind one input.
#pragma once

#include <memory>

namespace engine {
class Scene;
class SceneObject;
}

namespace murk {

class IPlayerInput;
class IPlayerSocialPlatform;

class PlatformComponentFactory {
public:
    PlatformComponentFactory() = delete;

    // Adds the input source (and the sources it combines) to the object; never empty.
    static IPlayerInput& AddPlayerInputComponent(engine::SceneObject& object);
    // The game-services platform, with the client's debug logging switched on; never empty.
    // The leaderboard screen it opens is drawn over screenScene.
    static std::unique_ptr<IPlayerSocialPlatform> CreatePlayerSocialPlatform(engine::Scene& screenScene);
};

}  // namespace murk
