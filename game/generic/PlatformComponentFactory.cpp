// The desktop build's choices.
#include "game/generic/PlatformComponentFactory.h"

#include "engine/scene/SceneObject.h"
#include "game/player/input/DesktopPlayerInput.h"
#include "game/player/input/KeyboardPlayerInput.h"
#include "game/player/input/TouchPlayerInput.h"

namespace murk {

IPlayerInput& PlatformComponentFactory::AddPlayerInputComponent(engine::SceneObject& object) {
    // The sources first: the combined input finds them as siblings when it is created.
    object.AddComponent<TouchPlayerInput>();
    object.AddComponent<KeyboardPlayerInput>();
    return object.AddComponent<DesktopPlayerInput>();
}

}  // namespace murk
