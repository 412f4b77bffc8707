// Registers the component types of the player, the character and the movement for scene data.
#pragma once

namespace engine {
class ComponentCatalogue;
}

namespace murk {

void RegisterPlayerComponents(engine::ComponentCatalogue& catalogue);

}  // namespace murk
