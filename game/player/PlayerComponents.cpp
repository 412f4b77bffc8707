// The player's, the character's and the movement's component types, as scene data names them.
#include "game/player/PlayerComponents.h"

#include "engine/data/ComponentCatalogue.h"
#include "game/character/MainCharacterBehaviour.h"
#include "game/movement/JumpMovement.h"
#include "game/movement/LateralMovement.h"
#include "game/player/input/DesktopPlayerInput.h"
#include "game/player/input/KeyboardPlayerInput.h"
#include "game/player/input/TouchPlayerInput.h"

namespace murk {

// Ties each component type to the name by which scene data asks for it. The strings are a contract
// with that data: the C++ class can be renamed freely, but a changed string no longer matches
// scenes that still use the old one.
void RegisterPlayerComponents(engine::ComponentCatalogue& catalogue) {
    catalogue.Register<LateralMovement>("LateralMovement");
    catalogue.Register<JumpMovement>("JumpMovement");
    catalogue.Register<MainCharacterBehaviour>("MainCharacterBehaviour");
    catalogue.Register<TouchPlayerInput>("TouchPlayerInput");
    catalogue.Register<KeyboardPlayerInput>("KeyboardPlayerInput");
    catalogue.Register<DesktopPlayerInput>("DesktopPlayerInput");
}

}  // namespace murk
