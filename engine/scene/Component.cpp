// Component: the parts of a component that reach its object, scene and routines.
#include "engine/scene/Component.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Component::~Component() { m_lifetime->component = nullptr; }

Transform& Component::GetTransform() const { return m_object->GetTransform(); }

Scene& Component::GetScene() const { return m_object->GetScene(); }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (m_created && !m_destroyed && m_object->ActiveInHierarchy()) OnEnabledChanged();
}

bool Component::IsActiveAndEnabled() const { return m_enabled && !m_destroyed && m_object->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    // A routine on an inactive or destroyed object would outlive the rule that ends it there.
    if (m_destroyed || !m_object->ActiveInHierarchy()) {
        Log::Error("Routine not started: object \"{}\" is inactive or destroyed", m_object->Name());
        return {};
    }
    return GetScene().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle) { GetScene().Routines().Stop(handle); }

void Component::StopAllRoutines() { GetScene().Routines().StopAll(this); }

}  // namespace engine
