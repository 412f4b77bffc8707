// The sample scene's own little components (assets/samples/sample.json): enough behaviour to
// show sprites under a camera, a body crossing a trigger, and a button changing a label.
#pragma once

namespace engine {
class ComponentCatalogue;
}

namespace murk {

void RegisterSampleComponents(engine::ComponentCatalogue& catalogue);

}  // namespace murk
