// Component: behaviour attached to a scene object. The lifecycle callbacks are named for what
// they mean:
//   OnCreate()      the component exists and its fields and references are set
//                   (scene data and templates: after the whole tree exists, in file order;
//                   AddComponent: at once, inside the call)
//   OnFirstFrame()  just before its first OnFrame
//   OnFrame()       every tick while enabled and its object is active in the hierarchy
//   OnDestroy()     once, when its object is destroyed or the scene ends
//   OnContactBegin / OnContactEnd(other)   a trigger contact of this object's collider with
//                   another object's collider began or ended (delivered after the physics step)
#pragma once

#include "engine/core/Routine.h"
#include "engine/scene/WeakRef.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class SceneObject;
class Scene;
class Transform;

class Component {
public:
    Component() { m_lifetime->component = this; }
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    SceneObject& Object() const { return *m_object; }
    Transform& GetTransform() const;
    Scene& GetScene() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and the object is active in the hierarchy and not destroyed.
    bool IsActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;  // a component of the same object (defined in SceneObject.h)

    // Runs the routine's first step now and returns its handle.
    RoutineHandle StartRoutine(Routine routine);
    // Ends that routine and whatever it runs nested; a routine it only waits for goes on.
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    virtual void OnCreate() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnDestroy() {}
    virtual void OnContactBegin(SceneObject& /*other*/) {}
    virtual void OnContactEnd(SceneObject& /*other*/) {}
    // Called when the enabled flag or the object's activity in the hierarchy changes
    // (engine components use them to join or leave their systems).
    virtual void OnEnabledChanged() {}

private:
    friend class SceneObject;
    friend class Scene;
    template <typename T>
    friend class WeakRef;
    template <typename T, typename... Args>
    friend std::unique_ptr<T> MakeComponent(Args&&... args);

    SceneObject* m_object = nullptr;
    bool m_enabled = true;
    bool m_created = false;  // OnCreate has run (the loader attaches first, creates later)
    bool m_firstFrameDone = false;
    bool m_destroyed = false;
    // False for a type known not to override OnFrame: the scene never visits it per frame, so
    // bodies, colliders and renderers cost a tick nothing of their own.
    bool m_wantsFrames = true;
    std::size_t m_sceneIndex = 0;  // place in the scene's creation-order list
    std::size_t m_frameIndex = 0;  // place in the scene's list of components that take frames
    std::shared_ptr<detail::Lifetime> m_lifetime = std::make_shared<detail::Lifetime>();
};

namespace detail {
// True only when T's OnFrame is plainly Component's own. An override anywhere between, even a
// private or overloaded one this cannot name, leaves it false: such a type takes frames.
template <typename T>
concept KeepsComponentOnFrame = std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
}  // namespace detail

// Makes a component of type T knowing, from its type, whether it takes frames: a type whose
// OnFrame is Component's own never overrode it. Components made otherwise take frames.
template <typename T, typename... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be made");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->m_wantsFrames = !detail::KeepsComponentOnFrame<T>;
    return component;
}

template <typename T>
WeakRef<T>::WeakRef(T* component)
    : m_lifetime(component ? static_cast<const Component*>(component)->m_lifetime : nullptr),
      m_target(component) {}

}  // namespace engine
