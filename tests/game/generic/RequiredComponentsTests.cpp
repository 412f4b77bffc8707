// Components that cannot work without another one on their object: the game's own scene and
// templates with one component taken out are refused at load, the message naming the file, the
// component that needs it, its object and what is missing -- instead of a call through an empty
// pointer at the first jump, spawn or frame.
#include "engine/data/Assets.h"
#include "engine/data/ComponentCatalogue.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "support/TempFolder.h"
#include "game/fakes/TestStage.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace murk::testing {
namespace {

namespace fs = std::filesystem;

// One refusal to provoke: a component is cut out of one asset file, the main scene is loaded, and
// the error text must match in full.
struct MissingComponentCase {
    const char* name;
    const char* file;     // under the assets folder
    // Counts positions in the untouched file and must end in an array index, because the test
    // hands its last part to std::stoul.
    const char* removed;  // JSON pointer of the component taken out of it
    // Positions here are those after the removal. With the character's component 0 gone,
    // LateralMovement is reported at 3 although it stood at 4 before; SpawningSystem stands ahead
    // of the part cut from the waves and keeps its 0.
    const char* message;
};

// Built at the first call and shared by the cases after it, so the components are registered once
// per process.
const engine::ComponentCatalogue& GameCatalogue() {
    static const engine::ComponentCatalogue& catalogue = [] () -> const engine::ComponentCatalogue& {
        // Static so that the reference the lambda returns stays valid after the lambda has ended.
        static engine::ComponentCatalogue made;
        engine::RegisterEngineComponents(made);
        RegisterGameComponents(made);
        return made;
    }();
    return catalogue;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; without it a failing case would be printed as raw bytes.
void PrintTo(const MissingComponentCase& c, std::ostream* os) { *os << c.name; }

// Adding, removing or reordering components in these asset files moves the positions, so both the
// pointer and the message of a case may need to follow.
const MissingComponentCase kMissingComponentCases[] = {
    {"CharacterWithoutItsJump", "scenes/main.json", "/objects/1/children/6/components/5",
     "assets/scenes/main.json: /objects/1/children/6/components/5: MainCharacterBehaviour on \"Character\" needs "
     "JumpMovement on the same object, and the object has none"},
    {"CharacterWithoutItsAnimator", "scenes/main.json", "/objects/1/children/6/components/3",
     "assets/scenes/main.json: /objects/1/children/6/components/5: MainCharacterBehaviour on \"Character\" needs "
     "Animator on the same object, and the object has none"},
    {"CharacterWithoutItsBody", "scenes/main.json", "/objects/1/children/6/components/0",
     "assets/scenes/main.json: /objects/1/children/6/components/3: LateralMovement on \"Character\" needs Body2D on "
     "the same object, and the object has none"},
    {"GhostWithoutItsSideSpawner", "templates/ghost.json", "/components/4",
     "assets/templates/ghost.json: /components/6: GhostObstacle on \"Ghost\" needs LateralSpawner on the same "
     "object, and the object has none"},
    {"GhostWithoutItsCollider", "templates/ghost.json", "/components/1",
     "assets/templates/ghost.json: /components/3: LateralSpawner on \"Ghost\" needs a collider (BoxCollider or "
     "CircleCollider) on the same object, and the object has none"},
    {"CoinWithoutItsHop", "templates/coin.json", "/components/5",
     "assets/templates/coin.json: /components/6: CollectibleCoin on \"Coin\" needs JumpMovement on the same object, "
     "and the object has none"},
    {"CoinWithoutItsDespawner", "templates/coin.json", "/components/6",
     "assets/templates/coin.json: /components/6: CollectibleCoin on \"Coin\" needs a despawner (Despawner) on the "
     "same object, and the object has none"},
    {"PumpkinWithoutItsSpawner", "templates/pumpkin.json", "/components/3",
     "assets/templates/pumpkin.json: /components/4: CollectiblePumpkin on \"Pumpkin\" needs a spawner "
     "(LateralSpawner, PlatformSpawner or SimpleSpawner) on the same object, and the object has none"},
    {"FlyingPumpkinWithoutItsAnimator", "templates/flying_pumpkin.json", "/components/3",
     "assets/templates/flying_pumpkin.json: /components/6: FlyingCollectiblePumpkin on \"FlyingPumpkin\" needs "
     "Animator on the same object, and the object has none"},
    {"FlyingPumpkinWithoutItsFlight", "templates/flying_pumpkin.json", "/components/5",
     "assets/templates/flying_pumpkin.json: /components/6: FlyingCollectiblePumpkin on \"FlyingPumpkin\" needs "
     "LateralMovement on the same object, and the object has none"},
    {"WavesWithoutTheSideSpawning", "templates/waves.json", "/components/2",
     "assets/templates/waves.json: /components/0: SpawningSystem on \"Spawning\" needs LateralSpawningSystem on the "
     "same object, and the object has none"},
    {"CameraAdjustWithoutACamera", "scenes/main.json", "/objects/0/components/0",
     "assets/scenes/main.json: /objects/0/components/0: CameraAutoAdjust on \"Main Camera\" needs Camera on the same "
     "object, and the object has none"},
    {"CanvasFitWithoutACanvas", "scenes/main.json", "/objects/4/components/0",
     "assets/scenes/main.json: /objects/4/components/0: CanvasAutoFit on \"Canvas\" needs Canvas on the same object, "
     "and the object has none"},
    {"ContinuePanelWithoutItsTween", "scenes/main.json", "/objects/4/children/1/children/3/components/1",
     "assets/scenes/main.json: /objects/4/children/1/children/3/components/1: UIContinuePanel on \"ContinuePanel\" "
     "needs UITween on the same object, and the object has none"},
};

// Gives each case its own assets tree in a temporary folder, so that cutting a component leaves
// the source assets as they are.
class MissingComponent : public ::testing::TestWithParam<MissingComponentCase> {
protected:
    MissingComponent() {
        // The game's own assets, with only the file under test written anew.
        const fs::path real = MURK_SOURCE_ASSETS;
        for (const auto& entry : fs::directory_iterator(real)) {
            // These two folders hold the files the cases rewrite, so they are copied; writing
            // through a link would change the source assets.
            if (entry.path().filename() == "templates" || entry.path().filename() == "scenes") {
                fs::create_directories(assets / entry.path().filename());
                // Takes just the files directly inside the folder, as directory_iterator does not
                // descend.
                for (const auto& file : fs::directory_iterator(entry.path()))
                    fs::copy_file(file.path(), assets / entry.path().filename() / file.path().filename());
            } else {
                // The rest is read and not written here, so a link is enough and saves the
                // copying.
                fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
            }
        }
        // Read before SetRoot replaces it, so that the destructor can put it back for the tests
        // that follow.
        previousRoot = engine::Assets::Root();
        engine::Assets::Clear();
        engine::Assets::SetRoot(assets.string());
    }
    // A destructor's body runs before the members are destroyed, so the root has left the
    // temporary folder before that folder object goes.
    ~MissingComponent() override {
        engine::Assets::Clear();
        engine::Assets::SetRoot(previousRoot);
    }

    EngineReset reset;
    TempFolder folder;
    // Built from the folder's path, so it must stay declared after it: members are initialised in
    // the order of their declaration.
    fs::path assets = folder.Path() / "assets";
    std::string previousRoot;
};

TEST_P(MissingComponent, IsRefusedAtLoadNamingTheFileTheObjectAndWhatIsMissing) {
    const MissingComponentCase& c = GetParam();
    const fs::path file = assets / c.file;
    nlohmann::json document;
    // The temporary stream closes at the end of this statement, before the same file is opened for
    // writing below.
    std::ifstream(file) >> document;
    const nlohmann::json::json_pointer pointer(c.removed);
    // Stops a case whose pointer no longer matches the assets, instead of letting the lookups
    // below fail less clearly.
    ASSERT_TRUE(document.contains(pointer)) << c.removed;
    // Erasing from the parent array closes the gap, which is why later components move down by
    // one.
    document[pointer.parent_pointer()].erase(std::stoul(pointer.back()));
    // The stream is flushed and closed at the end of the statement, so the loader reads a complete
    // file.
    std::ofstream(file, std::ios::trunc) << document.dump(2);

    engine::Scene scene;
    try {
        engine::LoadScene(scene, "scenes/main.json", GameCatalogue());
        // FAIL returns from the test at once, so the check on the roots runs only after a refusal.
        FAIL() << "the scene loaded";
    } catch (const engine::SceneDataError& error) {
        EXPECT_EQ(std::string(error.what()), c.message);
    }
    // A refusal has to be all or nothing: objects read before the faulty one must not stay behind
    // in the scene.
    EXPECT_TRUE(scene.Roots().empty()) << "nothing of the refused data is in the scene";
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(GameData, MissingComponent, ::testing::ValuesIn(kMissingComponentCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace murk::testing
