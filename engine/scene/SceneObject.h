// SceneObject: name, tag, active flag, transform, parent with ordered children, and ordered
// components. Components are found by type or interface, in the order they were added.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Scene;

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }

    // Deactivating an object ends the routines of its components and of its descendants'.
    void SetActive(bool active);
    bool ActiveSelf() const { return m_active; }
    bool ActiveInHierarchy() const;
    bool IsDestroyed() const { return m_destroyed; }

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }

    SceneObject* Parent() const { return m_parent; }
    // A destroyed child stays listed (IsDestroyed) until step 7, so a loop over the children may
    // destroy them as it goes.
    const std::vector<SceneObject*>& Children() const { return m_children; }
    // A descendant by slash-separated names relative to this object ("Panel/OkayButton").
    SceneObject* Find(std::string_view path) const;
    Scene& GetScene() const { return *m_scene; }

    // Creates the component and calls its OnCreate at once.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = MakeComponent<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : m_components)
            if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
        return found;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    // For the scene loader: attach without OnCreate (the loader calls it once the tree exists).
    Component& AttachUncreated(std::unique_ptr<Component> component);

private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    void ActivityChanged(bool nowActive);  // its activity in the hierarchy just flipped

    Scene* m_scene;
    std::string m_name;
    std::string m_tag;
    bool m_active = true;
    bool m_destroyed = false;
    Transform m_transform{*this};
    SceneObject* m_parent = nullptr;
    std::vector<SceneObject*> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
};

template <typename T>
T* Component::GetComponent() const {
    return m_object->GetComponent<T>();
}

}  // namespace engine
