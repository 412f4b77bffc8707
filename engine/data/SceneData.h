// Private to the loader: scene data as parsed and checked (ObjectDesc), the parser's entry points
// and the template cache. TreeBuilder.h turns such descriptions into objects.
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

}  // namespace detail

struct ObjectTemplate::Data {
    std::string path;  // as asked for: "templates/ghost.json"
    nlohmann::json document;
    detail::ObjectDesc root;
};

}  // namespace engine
