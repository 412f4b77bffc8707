// The scene: owns the objects, runs the tick's steps in their fixed order, and defers freeing
// destroyed objects to step 7 so no callback ever runs on freed memory. Lists that callbacks may
// grow (components added during a frame) are walked by index and compacted only in step 7.
#include "engine/scene/Scene.h"

#include "engine/core/MainThread.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine {

Scene::Scene() : m_routines(std::make_unique<RoutineScheduler>()), m_physics(std::make_unique<PhysicsWorld>()) {}

Scene::~Scene() {
    // OnDestroy may create objects of its own; keep going until every root is destroyed.
    for (std::size_t i = 0; i < m_roots.size(); ++i) Destroy(*m_roots[i]);
    FreeDestroyed();
    // Routines of no component (the engine's own) go with the scheduler, before physics.
    m_routines.reset();
    m_physics.reset();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& object = *owned;
    m_objects.push_back(std::move(owned));
    if (parent) {
        object.m_parent = parent;
        parent->m_children.push_back(&object);
        // A child made under an object already destroyed goes with it in step 7.
        if (parent->m_destroyed) {
            object.m_destroyed = true;
            m_hasDestroyed = true;
        }
    } else {
        m_roots.push_back(&object);
    }
    return object;
}

void Scene::CreateComponents(const std::vector<Component*>& components) {
    for (Component* c : components) {
        if (!c || c->m_created || c->m_destroyed || c->m_object->m_destroyed) continue;
        c->m_created = true;
        // Registered before OnCreate, so a component it adds comes after it in frame order.
        Register(*c);
        c->OnCreate();
    }
}

void Scene::Destroy(SceneObject& object) {
    if (object.m_destroyed) return;
    // Everything in the subtree is marked (weak refs empty, routines ended) before the first
    // OnDestroy runs, so no OnDestroy can reach a half-destroyed sibling through a weak ref.
    // The list is the scene's own, reused: an OnDestroy that destroys more appends after this
    // call's part and takes its own part off again before returning.
    const std::size_t first = m_dying.size();
    MarkDestroyed(object, m_dying);
    m_hasDestroyed = true;
    struct Restore {
        std::vector<Component*>& dying;
        std::size_t size;
        ~Restore() { dying.resize(size); }
    } restore{m_dying, first};
    const std::size_t end = m_dying.size();
    for (std::size_t i = first; i < end; ++i) m_dying[i]->OnDestroy();
}

void Scene::MarkDestroyed(SceneObject& object, std::vector<Component*>& dying) {
    object.m_destroyed = true;
    for (const auto& owned : object.m_components) {
        Component& c = *owned;
        if (c.m_destroyed) continue;
        m_routines->StopAll(&c);
        c.m_destroyed = true;
        c.m_lifetime->component = nullptr;
        if (c.m_created) {
            Unregister(c);
            dying.push_back(&c);
        }
    }
    for (SceneObject* child : object.m_children)
        if (!child->m_destroyed) MarkDestroyed(*child, dying);
}

SceneObject* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (SceneObject* root : m_roots) {
        if (root->m_destroyed || root->Name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        return root->Find(path.substr(slash + 1));
    }
    return nullptr;
}

void Scene::SetSortingLayers(std::vector<std::string> layers) { m_sortingLayers = std::move(layers); }

int Scene::SortingLayerIndex(std::string_view name) const {
    const auto it = std::find(m_sortingLayers.begin(), m_sortingLayers.end(), name);
    return it == m_sortingLayers.end() ? -1 : static_cast<int>(it - m_sortingLayers.begin());
}

void Scene::Tick() {
    Time::Advance();
    // Components created from here on (in a contact handler, say) wait for the next tick.
    const std::size_t firstFrameCount = m_awaitingFirstFrame.size();
    const std::size_t frameCount = m_frameComponents.size();

    m_physics->Step(Time::FrameTime());
    RunFirstFrames(firstFrameCount);
    RunFrames(frameCount);
    m_routines->ResumeDue();
    MainThread::RunPending();
    FreeDestroyed();
}

void Scene::RunFirstFrames(std::size_t count) {
    bool ranAny = false;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = m_awaitingFirstFrame[i];
        // A disabled one keeps waiting: its first frame is the first frame it is enabled in.
        if (!c || !c->IsActiveAndEnabled()) continue;
        m_awaitingFirstFrame[i] = nullptr;
        ranAny = true;
        c->m_firstFrameDone = true;
        c->OnFirstFrame();
    }
    if (ranAny) std::erase(m_awaitingFirstFrame, nullptr);
}

void Scene::RunFrames(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = m_frameComponents[i];
        if (c && c->m_firstFrameDone && c->IsActiveAndEnabled()) c->OnFrame();
    }
}

void Scene::FreeDestroyed() {
    if (!m_hasDestroyed) return;
    m_hasDestroyed = false;

    std::erase_if(m_roots, [](const SceneObject* o) { return o->m_destroyed; });
    for (const auto& o : m_objects)
        if (o->m_destroyed && o->m_parent && !o->m_parent->m_destroyed)
            std::erase(o->m_parent->m_children, o.get());

    // Moved out first: the destructors run outside any walk over m_objects. The list is kept
    // for the next destruction, so a tick that destroys allocates nothing of its own.
    std::vector<std::unique_ptr<SceneObject>>& freed = m_freed;
    for (auto& o : m_objects)
        if (o->m_destroyed) freed.push_back(std::move(o));
    std::erase(m_objects, nullptr);

    std::erase(m_components, nullptr);
    for (std::size_t i = 0; i < m_components.size(); ++i) m_components[i]->m_sceneIndex = i;
    std::erase(m_frameComponents, nullptr);
    for (std::size_t i = 0; i < m_frameComponents.size(); ++i) m_frameComponents[i]->m_frameIndex = i;
    std::erase(m_awaitingFirstFrame, nullptr);
    freed.clear();
}

void Scene::Register(Component& component) {
    component.m_sceneIndex = m_components.size();
    m_components.push_back(&component);
    if (component.m_wantsFrames) {
        component.m_frameIndex = m_frameComponents.size();
        m_frameComponents.push_back(&component);
    }
    m_awaitingFirstFrame.push_back(&component);
}

void Scene::Unregister(Component& component) {
    if (component.m_sceneIndex < m_components.size() && m_components[component.m_sceneIndex] == &component)
        m_components[component.m_sceneIndex] = nullptr;
    if (component.m_frameIndex < m_frameComponents.size() && m_frameComponents[component.m_frameIndex] == &component)
        m_frameComponents[component.m_frameIndex] = nullptr;
    const auto it = std::find(m_awaitingFirstFrame.begin(), m_awaitingFirstFrame.end(), &component);
    if (it != m_awaitingFirstFrame.end()) *it = nullptr;
}

}  // namespace engine
