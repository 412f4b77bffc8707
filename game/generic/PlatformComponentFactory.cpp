// The desktop build's choices.
#include "game/generic/PlatformComponentFactory.h"

#include "engine/scene/SceneObject.h"
#include "game/player/input/DesktopPlayerInput.h"
#include "game/player/input/KeyboardPlayerInput.h"
#include "game/player/input/TouchPlayerInput.h"
#include "game/social/PlayerGameServicesPlatform.h"

namespace murk {

IPlayerInput& PlatformComponentFactory::AddPlayerInputComponent(engine::SceneObject& object) {
    // The sources first: the combined input finds them as siblings when it is created.
    object.AddComponent<TouchPlayerInput>();
    object.AddComponent<KeyboardPlayerInput>();
    return object.AddComponent<DesktopPlayerInput>();
}

std::unique_ptr<IPlayerSocialPlatform> PlatformComponentFactory::CreatePlayerSocialPlatform(engine::Scene& screenScene) {
    return std::make_unique<PlayerGameServicesPlatform>(screenScene);
}

}  // namespace murk
