// What a player can see of a scene object: it is active in the hierarchy and no open/close
// tween on it or above it is closing or closed. An object switched on inside a group that is
// hidden is not shown, however active it is itself.
#pragma once

#include "engine/scene/SceneObject.h"
#include "engine/ui/UITween.h"

namespace murk::testing {

inline bool ShownOnScreen(const engine::SceneObject& object) {
    if (!object.ActiveInHierarchy()) return false;
    for (const engine::SceneObject* at = &object; at; at = at->Parent())
        if (const auto* tween = at->GetComponent<engine::UITween>(); tween && !tween->IsOpen()) return false;
    return true;
}

}  // namespace murk::testing
