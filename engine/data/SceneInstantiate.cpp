// Scene::Instantiate lives with the loader: an instance is built exactly as the template's
// objects in a scene file are, then created in file order.
#include "engine/data/SceneData.h"
#include "engine/data/TreeBuilder.h"
#include "engine/scene/Scene.h"

namespace engine {

SceneObject& Scene::Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent) {
    detail::TreeBuilder builder(nullptr);  // paths inside a template never reach outside the instance
    builder.AddTemplateRoot(objectTemplate);
    builder.ResolveComponentReferences();
    std::vector<Component*> created = builder.Attach(*this, parent);
    SceneObject& root = *builder.Roots().front()->object;
    CreateComponents(created);
    return root;
}

}  // namespace engine
