// A designer reference a component cannot work without. A scene that leaves one out stops the
// start with a message naming the component, its object and the field, rather than crashing at
// the first click that needs it.
#pragma once

#include "engine/scene/SceneObject.h"

#include <fmt/format.h>

#include <stdexcept>

namespace murk {

inline void RequireReference(const void* reference, const char* component, const engine::SceneObject& object,
                             const char* field) {
    if (!reference)
        throw std::invalid_argument(
            fmt::format("{} on \"{}\": {} is not set in the scene", component, object.Name(), field));
}

}  // namespace murk
