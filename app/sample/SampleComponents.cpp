// Registers the sample scene's components.
#include "app/sample/SampleComponents.h"

#include "app/sample/SampleClickCounter.h"
#include "app/sample/SampleContactLog.h"
#include "app/sample/SampleMover.h"
#include "engine/data/ComponentCatalogue.h"

namespace murk {

// Ties each type name to the component class it creates; scene data refers to components by these
// strings, so renaming one here means changing the data too.
void RegisterSampleComponents(engine::ComponentCatalogue& catalogue) {
    catalogue.Register<SampleMover>("SampleMover");
    catalogue.Register<SampleContactLog>("SampleContactLog");
    catalogue.Register<SampleClickCounter>("SampleClickCounter");
}

}  // namespace murk
