// The user interface's component types, by the names scene data uses.
#include "game/ui/UiComponents.h"

#include "engine/data/ComponentCatalogue.h"
#include "game/ui/InGameUIController.h"
#include "game/ui/UIContinuePanel.h"
#include "game/ui/UIControls.h"
#include "game/ui/UIGenericPanel.h"
#include "game/ui/UIMenuController.h"
#include "game/ui/UITweenAnimation.h"

namespace murk {

void RegisterUiComponents(engine::ComponentCatalogue& catalogue) {
    catalogue.Register<InGameUIController>("InGameUIController");
    catalogue.Register<UIGenericPanel>("UIGenericPanel");
    catalogue.Register<UIContinuePanel>("UIContinuePanel");
    catalogue.Register<UIControls>("UIControls");
    catalogue.Register<UIMenuController>("UIMenuController");
    catalogue.Register<UITweenAnimation>("UITweenAnimation");
}

}  // namespace murk
