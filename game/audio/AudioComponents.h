// Registers the audio service's component type for scene data.
#pragma once

namespace engine {
class ComponentCatalogue;
}

namespace murk {

void RegisterAudioComponents(engine::ComponentCatalogue& catalogue);

}  // namespace murk
