// Every component type of the game, for the catalogue that scene data and templates name.
#pragma once

namespace engine {
class ComponentCatalogue;
}

namespace murk {

void RegisterGameComponents(engine::ComponentCatalogue& catalogue);

}  // namespace murk
