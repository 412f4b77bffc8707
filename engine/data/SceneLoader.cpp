// LoadScene: the scene file's sorting layers and object tree, templates expanded, references
// resolved, then OnCreate for every component in file order.
#include "engine/data/SceneLoader.h"

#include "engine/data/Assets.h"
#include "engine/data/SceneData.h"
#include "engine/data/TreeBuilder.h"
#include "engine/scene/Scene.h"

#include <filesystem>

#include <fmt/format.h>

namespace engine {

// Turns the JSON into ObjectDescs first, so syntax errors, unknown keys and unknown component
// types surface before the builder starts. The builder then makes the components and resolves
// their references, and only after that are the sorting layers and objects put into the scene.
void LoadScene(Scene& scene, const std::string& path, const ComponentCatalogue& catalogue) {
    detail::CatalogueInUse inUse(catalogue);
    const std::string file = Assets::DisplayPath(path);
    // The parsed descs point into this document (ComponentDesc::fields), so it must stay alive and
    // unchanged until AddSceneRoot has read the component fields.
    nlohmann::json document;
    try {
        document = detail::ReadJsonFile(path, "scene file");
    } catch (const SceneDataError&) {
        throw;
    } catch (const std::exception&) {
        throw SceneDataError(fmt::format("missing scene file \"{}\"", file));
    }

    FieldReader reader(file);
    if (!document.is_object()) reader.Expected("a scene {\"sortingLayers\": [...], \"objects\": [...]}", document);
    std::vector<std::string> layers;
    // Tells a file without "sortingLayers", which keeps the scene's present layers, from one with
    // an empty list, which replaces them.
    bool hasLayers = false;
    std::vector<detail::ObjectDesc> roots;
    for (const auto& [key, member] : document.items()) {
        FieldReader::Step step(reader, key);
        if (key == "sortingLayers") {
            detail::ReadValue(member, layers, reader);
            hasLayers = true;
        } else if (key == "objects") {
            const std::size_t count = reader.ArraySize(member, "an array of scene objects");
            for (std::size_t i = 0; i < count; ++i) {
                FieldReader::Step index(reader, i);
                roots.push_back(detail::ParseObject(member[i], reader, catalogue));
            }
        } else {
            reader.Fail(fmt::format("unknown field \"{}\" of a scene (its fields: sortingLayers, objects)", key));
        }
    }

    detail::TreeBuilder builder(&scene);
    for (const auto& root : roots) builder.AddSceneRoot(root);
    builder.ResolveComponentReferences();
    // Renderers look their layer up when they are created.
    if (hasLayers) scene.SetSortingLayers(std::move(layers));
    // Attach finishes the whole tree, object references included, before the first OnCreate runs.
    // The null parent makes these objects roots.
    scene.CreateComponents(builder.Attach(scene, nullptr));
}

}  // namespace engine
