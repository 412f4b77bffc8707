// The audio service, as scene data names it.
#include "game/audio/AudioComponents.h"

#include "engine/data/ComponentCatalogue.h"
#include "game/audio/AudioService.h"

namespace murk {

void RegisterAudioComponents(engine::ComponentCatalogue& catalogue) { catalogue.Register<AudioService>("AudioService"); }

}  // namespace murk
