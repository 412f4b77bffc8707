// One place that knows every area of the game and registers its component types.
#include "game/GameComponents.h"

#include "engine/data/ComponentCatalogue.h"
#include "game/audio/AudioComponents.h"
#include "game/elements/ElementComponents.h"
#include "game/generic/CameraAutoAdjust.h"
#include "game/generic/CanvasAutoFit.h"
#include "game/generic/GameContextRoot.h"
#include "game/player/PlayerComponents.h"
#include "game/ui/UiComponents.h"

namespace murk {

void RegisterGameComponents(engine::ComponentCatalogue& catalogue) {
    RegisterPlayerComponents(catalogue);
    RegisterElementComponents(catalogue);
    RegisterUiComponents(catalogue);
    RegisterAudioComponents(catalogue);
    catalogue.Register<CameraAutoAdjust>("CameraAutoAdjust");
    catalogue.Register<CanvasAutoFit>("CanvasAutoFit");
    catalogue.Register<GameContextRoot>("GameContextRoot");
}

}  // namespace murk
