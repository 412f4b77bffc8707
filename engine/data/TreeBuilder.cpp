// Descriptions to objects: components made and their fields read first, references resolved against
// the finished tree second, objects put into the scene last (see SceneData.h for why).
#include "engine/data/TreeBuilder.h"

#include "engine/data/SceneData.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <fmt/format.h>

namespace engine::detail {

namespace {

// Paths of scene objects start at the scene's roots; paths inside a template instance start at
// the instance's root (a BuildNode) -- this tag marks the former.
const char kSceneScopeTag = 0;
// Only the address matters, not the value. It differs from the address of every BuildNode, so Find
// can compare a scope with it before casting the scope to a node.
const void* const kSceneScope = &kSceneScopeTag;

// Returns the node itself for an empty path and null when a name is missing. For "arm/hand" the
// first round takes "arm" and leaves "hand", the second takes "hand" and leaves nothing. Among
// children of the same name the first wins, with no second try if the rest of the path fails below
// it.
const BuildNode* Descend(const BuildNode* node, std::string_view path) {
    while (node && !path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty and "." segments stay on the current node, so "./arm//hand/" reaches the same node
        // as "arm/hand".
        if (name.empty() || name == ".") continue;
        const BuildNode* next = nullptr;
        for (const auto& child : node->children) {
            if (child->name == name) {
                next = child.get();
                break;
            }
        }
        node = next;
    }
    return node;
}

}  // namespace

// The reader has no file yet; ReadComponents sets file, pointer and scope before each component's
// fields are read.
TreeBuilder::TreeBuilder(Scene* scene) : m_scene(scene), m_reader("") {}
TreeBuilder::~TreeBuilder() = default;

void TreeBuilder::AddSceneRoot(const ObjectDesc& desc) { m_roots.push_back(Build(desc, kSceneScope)); }

void TreeBuilder::AddTemplateRoot(const ObjectTemplate& objectTemplate) {
    m_roots.push_back(BuildInstance(nullptr, objectTemplate));
}

std::unique_ptr<BuildNode> TreeBuilder::Build(const ObjectDesc& desc, const void* scope) {
    // The caller's scope is dropped here on purpose: an instance's components look up their paths
    // from the instance's own root.
    if (desc.instanceOf) return BuildInstance(&desc, *desc.instanceOf);
    auto node = std::make_unique<BuildNode>();
    node->name = desc.name;
    node->tag = desc.tag;
    node->active = desc.active;
    node->position = desc.position;
    node->scale = desc.scale;
    node->rotation = desc.rotation;
    ReadComponents(*node, desc, scope);
    // The scope goes down unchanged, so a path means the same at any depth of the tree, not
    // something relative to the object that holds it.
    for (const ObjectDesc& child : desc.children) node->children.push_back(Build(child, scope));
    return node;
}

// The template gives the values and the site, which may be null, overrides them. With a variant
// the base is built first, so the override nearest to the placement wins: base "ghost", variant
// "red ghost" and a site without a name give "red ghost".
std::unique_ptr<BuildNode> TreeBuilder::BuildInstance(const ObjectDesc* site, const ObjectTemplate& objectTemplate) {
    const ObjectDesc& root = objectTemplate.GetData().root;
    std::unique_ptr<BuildNode> node;
    if (root.instanceOf) {
        node = BuildInstance(&root, *root.instanceOf);  // a template that is a variant of another
    } else {
        node = std::make_unique<BuildNode>();
        node->name = root.name;
        node->tag = root.tag;
        node->active = root.active;
        node->position = root.position;
        node->scale = root.scale;
        node->rotation = root.rotation;
        // The node's address serves as the scope. It stays valid when the unique_ptr is moved into
        // m_roots or a parent's children, because the node itself does not move.
        const void* scope = node.get();
        ReadComponents(*node, root, scope);
        for (const ObjectDesc& child : root.children) node->children.push_back(Build(child, scope));
    }
    // The flags decide, not the values: a site that says nothing about "active" must not switch on
    // a root its template switched off.
    if (site) {
        if (site->hasName) node->name = site->name;
        if (site->hasTag) node->tag = site->tag;
        if (site->hasActive) node->active = site->active;
        if (site->hasPosition) node->position = site->position;
        if (site->hasScale) node->scale = site->scale;
        if (site->hasRotation) node->rotation = site->rotation;
    }
    return node;
}

void TreeBuilder::ReadComponents(BuildNode& node, const ObjectDesc& desc, const void* scope) {
    for (const ComponentDesc& componentDesc : desc.components) {
        std::unique_ptr<Component> component = componentDesc.entry->create();
        // One reader serves the whole build and collects the pending references of all components,
        // so each reference must be recorded under the file, pointer and scope of its own
        // component.
        m_reader.SetFile(desc.file);
        m_reader.SetPointer(componentDesc.pointer);
        m_reader.SetScope(scope);
        componentDesc.entry->readFields(*component, *componentDesc.fields, m_reader);
        // This raw pointer stays behind when AttachNode moves the owner into the scene; Find and
        // the requirement check below work through it.
        node.components.push_back(component.get());
        node.enabled.push_back(componentDesc.enabled);
        node.owned.push_back(std::move(component));
    }
    // Checked once the object's components all exist, so the order they are listed in is free.
    for (std::size_t i = 0; i < desc.components.size(); ++i) {
        // The node had no components before this call, so index i means the same component in the
        // desc and in the node.
        const ComponentDesc& componentDesc = desc.components[i];
        for (const ComponentRequirement& requirement : componentDesc.entry->requirements) {
            bool found = false;
            // A component cannot meet its own requirement, but two components can meet each
            // other's.
            for (std::size_t j = 0; j < node.components.size() && !found; ++j)
                found = j != i && requirement.fits(*node.components[j]);
            if (found) continue;
            FieldReader at(desc.file, componentDesc.pointer);
            at.Fail(fmt::format("{} on \"{}\" needs {} on the same object, and the object has none",
                                componentDesc.entry->name, node.name, requirement.what));
        }
    }
}

// Fills target with the object and its component list. The list belongs to the node or to scratch,
// so for an object already in the scene it holds only until scratch is next refilled. Before
// Attach, node->object is still null.
bool TreeBuilder::Find(const FieldReader::PendingReference& reference, ReferenceTarget& target,
                       std::vector<Component*>& scratch) const {
    // Any other scope is the address of an instance's root node. The search ends inside that
    // instance and does not fall back to the scene.
    if (reference.scope != kSceneScope) {
        const BuildNode* node = Descend(static_cast<const BuildNode*>(reference.scope), reference.path);
        if (!node) return false;
        target = {node->object, &node->components};
        return true;
    }
    const std::string_view path = reference.path;
    const std::string_view first = path.substr(0, path.find('/'));
    // "hud/score" splits into "hud" and "score". A path without a slash leaves rest empty, and
    // Descend then returns the root itself.
    const std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
    for (const auto& root : m_roots) {
        if (root->name != first) continue;
        // Roots may share a name, so when the rest is not found under one, the next root of that
        // name is tried.
        if (const BuildNode* node = Descend(root.get(), rest)) {
            target = {node->object, &node->components};
            return true;
        }
    }
    // An object that was in the scene before this load.
    if (m_scene) {
        if (SceneObject* object = m_scene->Find(path)) {
            scratch.clear();
            for (const auto& component : object->Components()) scratch.push_back(component.get());
            target = {object, &scratch};
            return true;
        }
    }
    return false;
}

// Goes over the same pending list twice: with false before anything is attached, with true once
// the objects exist. The first round also checks the paths of object references, so a wrong path
// fails while the scene is still untouched.
void TreeBuilder::Resolve(bool objectReferences) {
    std::vector<Component*> scratch;
    for (const auto& reference : m_reader.Pending()) {
        ReferenceTarget target;
        const bool found = Find(reference, target, scratch);
        if (!objectReferences && !found) {
            FieldReader at(reference.file, reference.pointer);
            if (reference.scope == kSceneScope)
                at.Fail(fmt::format("no object \"{}\" in the scene (paths start at its root objects)", reference.path));
            at.Fail(fmt::format("no object \"{}\" in this template (paths start below its root object; \"\" is the root)",
                                reference.path));
        }
        // Each round resolves only its own kind; an object reference waits for the second, when
        // its node has an object to hand out.
        if (!found || reference.needsObject != objectReferences) continue;
        if (!reference.resolve(target)) {
            FieldReader at(reference.file, reference.pointer);
            at.Fail(fmt::format("object \"{}\" has no {} component", reference.path, reference.typeName));
        }
    }
}

void TreeBuilder::ResolveComponentReferences() { Resolve(false); }

std::vector<Component*> TreeBuilder::Attach(Scene& scene, SceneObject* parent) {
    std::vector<Component*> created;
    for (const auto& root : m_roots) AttachNode(scene, *root, parent, created);
    // Has to follow the loop over all roots, since a reference in the first root may point into
    // the last.
    Resolve(true);
    return created;
}

void TreeBuilder::AttachNode(Scene& scene, BuildNode& node, SceneObject* parent, std::vector<Component*>& created) {
    SceneObject& object = scene.CreateObject(node.name, parent);
    // Must be set before Resolve(true), which hands this pointer to object references through
    // Find.
    node.object = &object;
    object.SetTag(node.tag);
    Transform& transform = object.GetTransform();
    transform.SetLocalPosition(node.position);
    transform.SetLocalScale(node.scale);
    transform.SetLocalRotation(node.rotation);
    // Deactivated while it has no components yet, so no half-made component hears of it.
    if (!node.active) object.SetActive(false);
    for (std::size_t i = 0; i < node.owned.size(); ++i) {
        // Ownership passes to the scene object here, leaving a null entry in owned; the
        // component's OnCreate waits for the caller.
        Component& component = object.AttachUncreated(std::move(node.owned[i]));
        if (!node.enabled[i]) component.SetEnabled(false);
        created.push_back(&component);
    }
    node.owned.clear();
    // Children follow their parent's components, which gives created its order: a root with A and
    // two children with B and C yields A, B, C.
    for (const auto& child : node.children) AttachNode(scene, *child, &object, created);
}

}  // namespace engine::detail
