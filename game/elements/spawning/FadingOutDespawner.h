// A despawner kept for element templates that name it: it does nothing at all, and it is no
// DespawnerBase, so nothing waits on it or stops it.
#pragma once

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"

namespace murk {

class FadingOutDespawner : public engine::Component {
public:
    static void DescribeFields(engine::FieldList<FadingOutDespawner>&) {}
};

}  // namespace murk
