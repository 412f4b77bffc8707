// SceneObject: activity in the hierarchy, lookup by path, and attaching components.
#include "engine/scene/SceneObject.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

SceneObject* FindChild(const std::vector<SceneObject*>& objects, std::string_view name) {
    for (SceneObject* o : objects)
        if (!o->IsDestroyed() && o->Name() == name) return o;
    return nullptr;
}

}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name) : m_scene(&scene), m_name(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (m_active == active) return;
    const bool parentActive = !m_parent || m_parent->ActiveInHierarchy();
    m_active = active;
    if (!parentActive || m_destroyed) return;  // its activity in the hierarchy did not change
    ActivityChanged(active);
}

// Deactivation ends the routines of all its components, enabled or not; the enabled ones hear
// about the change either way.
void SceneObject::ActivityChanged(bool nowActive) {
    RoutineScheduler& routines = m_scene->Routines();
    // Index loops: a callback may add components or children.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component& c = *m_components[i];
        if (c.m_destroyed) continue;
        if (!nowActive) routines.StopAll(&c);
        if (c.m_enabled && c.m_created) c.OnEnabledChanged();
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        SceneObject& child = *m_children[i];
        if (child.m_active && !child.m_destroyed) child.ActivityChanged(nowActive);
    }
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->m_parent)
        if (!o->m_active || o->m_destroyed) return false;
    return true;
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        SceneObject* next = FindChild(current->m_children, name);
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

Component& SceneObject::AttachUncreated(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.m_object = this;
    m_components.push_back(std::move(component));
    return ref;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& ref = AttachUncreated(std::move(component));
    Component* one[] = {&ref};
    m_scene->CreateComponents(std::vector<Component*>(std::begin(one), std::end(one)));
}

}  // namespace engine
