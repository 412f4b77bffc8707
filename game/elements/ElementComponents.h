// Registers the component types of the waves and of what they bring onto the stage, so that
// scene data and templates can name them.
#pragma once

namespace engine {
class ComponentCatalogue;
}

namespace murk {

void RegisterElementComponents(engine::ComponentCatalogue& catalogue);

}  // namespace murk
