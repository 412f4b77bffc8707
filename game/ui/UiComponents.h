// Registers the user interface's component types for scene data.
#pragma once

namespace engine {
class ComponentCatalogue;
}

namespace murk {

void RegisterUiComponents(engine::ComponentCatalogue& catalogue);

}  // namespace murk
