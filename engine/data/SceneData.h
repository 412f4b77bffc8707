// Private to the loader: scene data as parsed and checked (ObjectDesc), and the builder that
// turns such a description into objects in three passes -- make every component and read its fields, resolve
// the references once the whole tree is known, and only then put the objects into the scene.
// Because nothing touches the scene before the last pass, a broken file leaves the scene as it
// was, and no component ever runs code on half-read data.
#pragma once

#include "engine/core/Math.h"
#include "engine/data/ComponentCatalogue.h"
#include "engine/data/Fields.h"
#include "engine/data/ObjectTemplate.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Scene;
class SceneObject;

namespace detail {

struct ComponentDesc {
    const ComponentCatalogue::Entry* entry = nullptr;
    const nlohmann::json* fields = nullptr;  // the component's JSON object, inside its file's document
    std::string pointer;
    bool enabled = true;
};

struct ObjectDesc {
    std::string file;     // as shown in messages: "assets/templates/ghost.json"
    std::string pointer;  // the object's JSON pointer in that file
    std::string name = "Object";
    std::string tag;
    bool active = true;
    Vec3 position{};
    Vec3 scale{1.0f, 1.0f, 1.0f};
    float rotation = 0.0f;
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;

    // An instance of a template placed here; the values above that the file gives override the
    // template root's.
    const ObjectTemplate* instanceOf = nullptr;
    bool hasName = false, hasTag = false, hasActive = false, hasPosition = false, hasScale = false, hasRotation = false;
};

// Reads and parses a JSON file under the assets root; throws SceneDataError for bad JSON (with
// line and column) and std::runtime_error with `missingWhat` ("missing template file ...") when absent.
nlohmann::json ReadJsonFile(std::string_view relativePath, std::string_view kindOfFile);

// Parses one object (and its subtree); template instances load their template.
ObjectDesc ParseObject(const nlohmann::json& value, FieldReader& reader, const ComponentCatalogue& catalogue);

// The template cache behind Assets::GetTemplate (checked when first loaded, with the catalogue of
// the scene being loaded, or the global one outside a load).
const ObjectTemplate& LoadTemplate(std::string_view path);
void ClearTemplates();
const ComponentCatalogue& CurrentCatalogue();

class CatalogueInUse {
public:
    explicit CatalogueInUse(const ComponentCatalogue& catalogue);
    ~CatalogueInUse();
    CatalogueInUse(const CatalogueInUse&) = delete;
    CatalogueInUse& operator=(const CatalogueInUse&) = delete;

private:
    const ComponentCatalogue* m_previous;
};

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

struct ObjectTemplate::Data {
    std::string path;  // as asked for: "templates/ghost.json"
    nlohmann::json document;
    detail::ObjectDesc root;
};

}  // namespace engine
