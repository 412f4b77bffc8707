// The builder that turns object descriptions into objects in three passes: make every component
// and read its fields, resolve the references once the whole tree is known, and only then put the
// objects into the scene. Because nothing touches the scene before the last pass, a broken file
// leaves the scene as it was, and no component ever runs code on half-read data.
#pragma once

#include "engine/core/Math.h"
#include "engine/data/Fields.h"
#include "engine/data/SceneData.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class ObjectTemplate;
class Scene;
class SceneObject;

namespace detail {

struct BuildNode {
    std::string name;
    std::string tag;
    bool active = true;
    Vec3 position{};
    Vec3 scale{1.0f, 1.0f, 1.0f};
    float rotation = 0.0f;
    std::vector<std::unique_ptr<Component>> owned;  // until attached
    std::vector<Component*> components;
    std::vector<bool> enabled;
    std::vector<std::unique_ptr<BuildNode>> children;
    SceneObject* object = nullptr;
};

class TreeBuilder {
public:
    // scene: where scene-wide paths may also find objects that already exist (may be null).
    explicit TreeBuilder(Scene* scene);
    ~TreeBuilder();

    // Pass 1: a scene's roots resolve their references from the scene's roots...
    void AddSceneRoot(const ObjectDesc& desc);
    // ...a template instance's from its own root.
    void AddTemplateRoot(const ObjectTemplate& objectTemplate);
    // Pass 2: component references; throws SceneDataError naming the field that does not resolve.
    void ResolveComponentReferences();
    // Pass 3: objects into the scene (under parent), components attached uncreated; then object
    // references. Returns the components in file order, ready for OnCreate.
    std::vector<Component*> Attach(Scene& scene, SceneObject* parent);

    const std::vector<std::unique_ptr<BuildNode>>& Roots() const { return m_roots; }

private:
    std::unique_ptr<BuildNode> Build(const ObjectDesc& desc, const void* scope);
    std::unique_ptr<BuildNode> BuildInstance(const ObjectDesc* site, const ObjectTemplate& objectTemplate);
    void ReadComponents(BuildNode& node, const ObjectDesc& desc, const void* scope);
    bool Find(const FieldReader::PendingReference& reference, ReferenceTarget& target, std::vector<Component*>& scratch) const;
    void Resolve(bool objectReferences);
    void AttachNode(Scene& scene, BuildNode& node, SceneObject* parent, std::vector<Component*>& created);

    Scene* m_scene;
    FieldReader m_reader;
    std::vector<std::unique_ptr<BuildNode>> m_roots;
};

}  // namespace detail

}  // namespace engine
