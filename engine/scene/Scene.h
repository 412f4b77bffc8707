// The scene: owns every object, runs the tick in its fixed order, and holds the systems the
// components join (routines, physics, rendering lists, sorting layers).
//
// Order inside a tick:
//   1 input is sampled (by the loop, before Tick)   2 physics steps and delivers contacts
//   3 OnFirstFrame for new components                4 OnFrame in creation order
//   5 routines resume in start order                 6 main-thread continuations run
//   7 deferred destruction                           then the loop renders
#pragma once

#include "engine/scene/SceneObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ObjectTemplate;
class PhysicsWorld;
class RoutineScheduler;

class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();  // destroys every object (OnDestroy for every live component)

    // A new empty object, a child of parent (or a root object).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // An instance of the template as a child of parent; its components' OnCreate has run
    // (in file order) when this returns.
    SceneObject& Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent = nullptr);
    // For the scene loader and Instantiate: calls OnCreate of components attached with
    // SceneObject::AttachUncreated, in the order given, and registers them for frames.
    void CreateComponents(const std::vector<Component*>& components);
    // Marks the object (and its children) destroyed now: routines end, no more callbacks,
    // weak references read empty. Memory is released in step 7 of the tick.
    void Destroy(SceneObject& object);

    const std::vector<SceneObject*>& Roots() const { return m_roots; }
    // An object by slash-separated path from the roots ("Stage/Character").
    SceneObject* Find(std::string_view path) const;

    void SetSortingLayers(std::vector<std::string> layers);
    const std::vector<std::string>& SortingLayers() const { return m_sortingLayers; }
    int SortingLayerIndex(std::string_view name) const;  // -1 when unknown

    // One tick of steps 2 to 7; advances Time by one tick first.
    void Tick();

    RoutineScheduler& Routines() { return *m_routines; }
    PhysicsWorld& Physics() { return *m_physics; }

    // Every live component in creation order (rendering and UI walk the hierarchy instead).
    template <typename F>
    void ForEachComponent(F&& visit) const;

private:
    friend class SceneObject;
    void Register(Component& component);
    void Unregister(Component& component);
    void MarkDestroyed(SceneObject& object, std::vector<Component*>& dying);
    void FreeDestroyed();  // step 7
    void RunFirstFrames(std::size_t count);
    void RunFrames(std::size_t count);

    std::vector<Component*> m_awaitingFirstFrame;  // created, first frame not run yet (null: gone)
    std::vector<Component*> m_dying;                // Destroy's list of OnDestroy calls to make
    std::vector<std::unique_ptr<SceneObject>> m_freed;  // step 7's objects to free
    bool m_hasDestroyed = false;                   // something waits for step 7

    std::vector<std::unique_ptr<SceneObject>> m_objects;
    std::vector<SceneObject*> m_roots;
    std::vector<Component*> m_components;  // creation order
    std::vector<Component*> m_frameComponents;  // those of them that take frames, creation order
    std::vector<std::string> m_sortingLayers;
    std::unique_ptr<RoutineScheduler> m_routines;
    std::unique_ptr<PhysicsWorld> m_physics;
};

template <typename F>
void Scene::ForEachComponent(F&& visit) const {
    for (Component* c : m_components)
        if (c) visit(*c);
}

}  // namespace engine
