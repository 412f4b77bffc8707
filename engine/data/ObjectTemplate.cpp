// Object templates: parsed once, checked once (every field read and every reference resolved on
// stand-alone components, so a broken template stops the start and not a wave in the middle of
// a game), then kept for Scene::Instantiate.
#include "engine/data/ObjectTemplate.h"

#include "engine/data/Assets.h"
#include "engine/data/SceneData.h"
#include "engine/data/TreeBuilder.h"
#include "engine/data/SceneLoader.h"

#include <filesystem>
#include <map>
#include <set>

#include <fmt/format.h>

namespace engine {

ObjectTemplate::ObjectTemplate(std::unique_ptr<Data> data) : m_data(std::move(data)) {}
ObjectTemplate::~ObjectTemplate() = default;

const std::string& ObjectTemplate::Name() const { return m_data->root.name; }
const std::string& ObjectTemplate::Path() const { return m_data->path; }

namespace detail {

namespace {

std::map<std::string, std::unique_ptr<ObjectTemplate>, std::less<>> s_templates;
std::set<std::string, std::less<>> s_parsing;  // templates whose own tree is being read
const ComponentCatalogue* s_catalogue = nullptr;

}  // namespace

const ComponentCatalogue& CurrentCatalogue() { return s_catalogue ? *s_catalogue : ComponentCatalogue::Global(); }

CatalogueInUse::CatalogueInUse(const ComponentCatalogue& catalogue) : m_previous(s_catalogue) { s_catalogue = &catalogue; }
CatalogueInUse::~CatalogueInUse() { s_catalogue = m_previous; }

const ObjectTemplate& LoadTemplate(std::string_view path) {
    const std::string key = std::filesystem::path(path).lexically_normal().generic_string();
    if (auto found = s_templates.find(key); found != s_templates.end()) return *found->second;
    // A template may name itself in a field (a spawner that spawns its own kind): that finds the
    // cache entry above. Only an instance of itself inside its own tree is endless.
    if (s_parsing.count(key)) throw std::runtime_error(fmt::format("template \"{}\" contains an instance of itself", key));

    auto data = std::make_unique<ObjectTemplate::Data>();
    data->path = key;
    data->document = ReadJsonFile(key, "template file");
    {
        s_parsing.insert(key);
        struct Done {
            const std::string& key;
            ~Done() { s_parsing.erase(key); }
        } done{key};
        FieldReader reader(Assets::DisplayPath(key));
        data->root = ParseObject(data->document, reader, CurrentCatalogue());
    }
    auto objectTemplate = std::make_unique<ObjectTemplate>(std::move(data));
    const ObjectTemplate& ref = *objectTemplate;
    s_templates.emplace(key, std::move(objectTemplate));
    try {
        TreeBuilder check(nullptr);
        check.AddTemplateRoot(ref);
        check.ResolveComponentReferences();
    } catch (...) {
        s_templates.erase(key);
        throw;
    }
    return ref;
}

void ClearTemplates() { s_templates.clear(); }

}  // namespace detail

}  // namespace engine
