// Loads scene data into a Scene: sorting layers, then the object tree (templates expanded),
// then references resolved, then OnCreate for every component in file order.
// A broken file throws SceneDataError whose message names the file, the JSON path and what was
// expected: "assets/templates/ghost.json: /components/2/movementSpeed: expected a number, found a string".
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class Scene;
class ComponentCatalogue;

class SceneDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// path is relative to the assets root (Assets::Root()), e.g. "scenes/main.json".
void LoadScene(Scene& scene, const std::string& path, const ComponentCatalogue& catalogue);

}  // namespace engine
