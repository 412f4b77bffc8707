// Stand-ins for the pickups and the ghosts: components that answer as the real ones do and
// remember that the character touched them. A collected pickup switches its collider off and
// a touched obstacle leaves the stage, as the real ones do, so a revived character is not
// killed again by the ghost it died on.
#pragma once

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/elements/ICollectible.h"
#include "game/elements/IObstacle.h"

#include <string>
#include <vector>

namespace murk::testing {

class FakeCollectible final : public engine::Component, public ICollectible {
public:
    std::int32_t value = 1;
    murk::CollectibleType type = murk::CollectibleType::Score;
    int collected = 0;
    std::vector<std::string>* journal = nullptr;  // shared with the test, to see the order of reactions

    std::int32_t Value() const override { return value; }
    murk::CollectibleType CollectibleType() const override { return type; }
    void OnCollected() override {
        ++collected;
        if (journal) journal->emplace_back("OnCollected");
        GetComponent<engine::Collider2D>()->SetEnabled(false);
    }
};

class FakeObstacle final : public engine::Component, public IObstacle {
public:
    std::string name = "Ghost";
    int collisions = 0;

    const std::string& ObstacleName() const override { return name; }
    void OnCharacterCollided() override {
        ++collisions;
        GetScene().Destroy(Object());
    }
};

// A pickup or an obstacle dropped at a place on the stage, with its tag and a small trigger box.
template <typename Element>
Element& PlaceElement(engine::Scene& scene, const char* tag, engine::Vec2 at) {
    engine::SceneObject& object = scene.CreateObject(tag);
    object.SetTag(tag);
    object.AddComponent<engine::BoxCollider>().size = {0.4f, 0.4f};
    Element& element = object.AddComponent<Element>();
    object.GetTransform().SetPosition({at.x, at.y, 0.0f});
    return element;
}

}  // namespace murk::testing
