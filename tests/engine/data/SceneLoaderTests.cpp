// Scene data: a good scene loads into the tree its file describes (fields, references,
// templates, creation order), templates instantiate with references inside the instance, and
// every kind of broken file stops the load with the file, the JSON path and what was expected.
#include "engine/data/Assets.h"
#include "engine/data/ComponentCatalogue.h"
#include "engine/data/ObjectTemplate.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Animator.h"
#include "engine/core/Curve.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

using namespace engine;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Loads scene and template JSON through a catalogue of component types and compares the resulting
// objects, or the exact error text, with what the data says. Probe offers a field of many kinds
// the loader can fill and notes its state at creation in a static list, while Needy demands a
// Probe beside it. The fixture points the process-wide Assets at a known folder and restores it
// afterwards, and the error fixture swaps in a temporary folder and writes one broken set of files
// per case. A load that fails must leave the scene empty and create no Probe.
enum class Mode { First = 0, Second = 1, Third = 2 };

// A plain value struct, not a component: having its own DescribeFields is what lets it be an
// element of a field such as Probe's waves.
struct Wave {
    int count = 0;
    float duration = 1.0f;
    // Ties each JSON key to a member. Errors inside the struct add the key to the path, as in
    // "/waves/1/count".
    static void DescribeFields(FieldList<Wave>& f) {
        f.Add("count", &Wave::count);
        f.Add("duration", &Wave::duration);
    }
};

// Not a Component, so a field of this type can only be filled by finding a component on the target
// object that also implements it.
class ITarget {
public:
    virtual ~ITarget() = default;
    virtual const std::string& Label() const = 0;
};

// With two bases, the ITarget part of a Probe may lie at another address than the Probe, so a
// reference of interface type needs a real cast and not a copied pointer.
class Probe : public Component, public ITarget {
public:
    std::string label;
    float speed = 1.0f;
    int count = 0;
    // Wide enough for the 9000000000 of the good scene, which a 32-bit integer cannot hold.
    std::int64_t big = 0;
    double precise = 0.0;
    bool flag = false;
    Mode mode = Mode::First;
    // The default is not zero, so a test can tell a field left alone from one that was cleared.
    // The type limits the file to 0 to 255, and 300 is refused instead of wrapping.
    std::uint8_t small = 7;
    Vec2 v2{};
    Vec3 v3{};
    Color color{};
    Curve curve;
    std::vector<int> numbers;
    std::vector<Wave> waves;
    // This and the asset pointers below are not owned: Assets hands out one shared object per
    // path, and null means that none was named.
    const Sprite* sprite = nullptr;
    const AudioClip* clip = nullptr;
    const ObjectTemplate* spawn = nullptr;
    std::vector<const ObjectTemplate*> spawns;
    // From here on the fields refer to objects in the scene, written in the file as {"ref":
    // "path"}. The path is resolved to the object, its transform or a component on it, depending
    // on the member's type.
    Probe* other = nullptr;
    ITarget* target = nullptr;
    SceneObject* container = nullptr;
    Transform* anchor = nullptr;
    WeakRef<Probe> weak;

    // The only link between JSON keys and members: a key that is not added here is an unknown
    // field and stops the load. Renaming a string breaks the data files, while renaming a member
    // does not.
    static void DescribeFields(FieldList<Probe>& f) {
        f.Add("label", &Probe::label);
        f.Add("speed", &Probe::speed);
        f.Add("count", &Probe::count);
        f.Add("big", &Probe::big);
        f.Add("precise", &Probe::precise);
        f.Add("flag", &Probe::flag);
        f.Add("mode", &Probe::mode);
        f.Add("small", &Probe::small);
        f.Add("v2", &Probe::v2);
        f.Add("v3", &Probe::v3);
        f.Add("color", &Probe::color);
        f.Add("curve", &Probe::curve);
        f.Add("numbers", &Probe::numbers);
        f.Add("waves", &Probe::waves);
        f.Add("sprite", &Probe::sprite);
        f.Add("clip", &Probe::clip);
        f.Add("spawn", &Probe::spawn);
        f.Add("spawns", &Probe::spawns);
        f.Add("other", &Probe::other);
        f.Add("target", &Probe::target);
        f.Add("container", &Probe::container);
        f.Add("anchor", &Probe::anchor);
        f.Add("weak", &Probe::weak);
    }

    const std::string& Label() const override { return label; }

    // What each Probe saw when it was created: its label and whether its reference was set.
    struct Created {
        std::string label;
        bool hadOther;
    };
    // Shared by every Probe in the process and so carried from test to test; SetUp has to empty it
    // before counts or order mean anything.
    static inline std::vector<Created> created;
    // Copies the values at this moment, so an empty label or a false flag would show that creation
    // ran before the fields and references were filled in.
    void OnCreate() override { created.push_back({label, other != nullptr}); }
};

// Cannot work without a Probe on its own object.
class Needy : public Component {
public:
    // Asks for a Probe on the very same object; one on a child does not count.
    static void DescribeFields(FieldList<Needy>& f) { f.Requires<Probe>(); }
};

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the root is changed, since TearDown has nothing else to restore it from.
        m_previousRoot = Assets::Root();
        // Assets are kept by path relative to the root, so entries from another root have to go
        // before the same paths are looked up in this one.
        Assets::Clear();
        Assets::SetRoot(std::string(MURK_TEST_DATA) + "/assets");
        // The good scene uses engine types such as SpriteRenderer, Animator and Canvas as well as
        // the test's own, and a type that is not registered is an error.
        RegisterEngineComponents(catalogue);
        catalogue.Register<Probe>("Probe");
        catalogue.Register<Needy>("Needy");
        Probe::created.clear();
    }
    // Drops what was loaded from the test folder before the old root returns, so that later tests
    // do not receive these sprites or templates.
    void TearDown() override {
        Assets::Clear();
        Assets::SetRoot(m_previousRoot);
    }

    ComponentCatalogue catalogue;

private:
    std::string m_previousRoot;
};

// One large scene covers most field kinds, so that references between objects, templates and
// engine components are tested together and not only each on its own.
TEST_F(SceneLoaderTest, GoodSceneBuildsTheTreeItDescribes) {
    Scene scene;
    LoadScene(scene, "scenes/good.json", catalogue);

    EXPECT_EQ(scene.SortingLayers(), (std::vector<std::string>{"Background", "Default", "Front"}));
    ASSERT_EQ(scene.Roots().size(), 2u);
    SceneObject* stage = scene.Find("Stage");
    // An ASSERT, because everything below goes through this pointer; the test has to end here if
    // the object is missing.
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->Tag(), "Ground");
    EXPECT_EQ(stage->GetTransform().LocalPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(stage->GetTransform().LocalScale(), (Vec3{2, 2, 1}));
    EXPECT_FLOAT_EQ(stage->GetTransform().LocalRotation(), 90.0f);
    ASSERT_EQ(stage->Children().size(), 4u);
    EXPECT_FALSE(scene.Find("Stage/Container")->ActiveSelf());

    const Probe& p = *stage->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_EQ(p.count, -3);
    EXPECT_EQ(p.big, 9000000000LL);
    EXPECT_DOUBLE_EQ(p.precise, 0.125);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.mode, Mode::Third);
    EXPECT_EQ(p.small, 7) << "a field the file leaves out keeps its default";
    EXPECT_EQ(p.v2, (Vec2{1, 2}));
    EXPECT_EQ(p.v3, (Vec3{1, 2, 3}));
    EXPECT_EQ(p.color, (Color{0.5f, 0.25f, 1.0f, 1.0f}));
    ASSERT_EQ(p.curve.Keys().size(), 2u);
    EXPECT_FLOAT_EQ(p.curve.Keys()[0].outTangent, 1.0f);
    EXPECT_EQ(p.numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(p.waves.size(), 2u);
    EXPECT_EQ(p.waves[0].count, 2);
    EXPECT_FLOAT_EQ(p.waves[0].duration, 1.0f);
    EXPECT_FLOAT_EQ(p.waves[1].duration, 3.5f);

    // Sprites know their size from the PNG header alone.
    ASSERT_NE(p.sprite, nullptr);
    EXPECT_EQ(p.sprite->path, "sprites/probe.png");
    EXPECT_EQ(p.sprite->width, 64);
    EXPECT_EQ(p.sprite->height, 32);
    // Compares addresses, not contents: a second lookup of the path must return the same object.
    EXPECT_EQ(p.sprite, &Assets::GetSprite("sprites/probe.png")) << "one sprite per path, shared";
    ASSERT_NE(p.clip, nullptr);
    EXPECT_EQ(p.clip->path, "audio/blip.wav");
    ASSERT_NE(p.spawn, nullptr);
    EXPECT_EQ(p.spawn, &Assets::GetTemplate("templates/ghost.json")) << "a template is parsed once";
    EXPECT_EQ(p.spawn->Name(), "Ghost");
    // The null entry keeps its place in the list instead of being dropped, so the positions match
    // those in the file.
    EXPECT_EQ(p.spawns, (std::vector<const ObjectTemplate*>{p.spawn, nullptr}));

    SceneObject* character = scene.Find("Stage/Character");
    const Probe* characterProbe = character->GetComponent<Probe>();
    EXPECT_EQ(p.other, characterProbe);
    // The static_cast moves the expected pointer to the ITarget part, so both sides are compared
    // as the same type.
    EXPECT_EQ(p.target, static_cast<const ITarget*>(characterProbe)) << "an interface resolves by dynamic_cast";
    EXPECT_EQ(p.container, scene.Find("Stage/Container"));
    EXPECT_EQ(p.anchor, &character->GetTransform());
    EXPECT_EQ(p.weak.Get(), characterProbe);

    // A scene path reaches into a template instance, under the name the scene gave it.
    SceneObject* ghost = scene.Find("Stage/Ghost A");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->Tag(), "Obstacle");
    EXPECT_EQ(ghost->GetTransform().LocalPosition(), (Vec3{5, 0, 0})) << "the scene's transform overrides the template's";
    // The reference goes from an object of the scene to a child inside a template instance, so it
    // can only be resolved once that instance has been built.
    EXPECT_EQ(characterProbe->other, scene.Find("Stage/Ghost A/Body")->GetComponent<Probe>());

    // Engine components read their designer fields, nested value structs included.
    const auto* renderer = character->GetComponent<SpriteRenderer>();
    EXPECT_EQ(renderer->sortingLayer, "Front");
    EXPECT_EQ(renderer->orderInLayer, 2);
    const auto* animator = character->GetComponent<Animator>();
    ASSERT_EQ(animator->states.size(), 2u);
    EXPECT_EQ(animator->states[1].frames.size(), 2u);
    EXPECT_FALSE(animator->states[1].loop);
    ASSERT_EQ(animator->transitions.size(), 1u);
    EXPECT_EQ(animator->transitions[0].conditions[0].param, "IsRunning");
    EXPECT_EQ(scene.Find("UI")->GetComponent<Canvas>()->referenceResolution, (Vec2{540, 960}));
    EXPECT_EQ(scene.Find("UI/Label")->GetComponent<Text>()->alignment, TextAlign::Left);

    // A disabled component is still built and can be found; only its enabled state differs.
    EXPECT_FALSE(scene.Find("Stage/Disabled")->GetComponent<Probe>()->Enabled());
}

TEST_F(SceneLoaderTest, ComponentsAreCreatedInFileOrderWithTheirReferencesSet) {
    Scene scene;
    LoadScene(scene, "scenes/good.json", catalogue);
    std::vector<std::string> order;
    for (const auto& c : Probe::created) order.push_back(c.label);
    // The order is parent before child and follows the file: "ghost root" comes before "ghost
    // body". The disabled Probe is in the list as well, so being disabled does not prevent
    // creation.
    EXPECT_EQ(order, (std::vector<std::string>{"stage", "character", "ghost root", "ghost body", "disabled"}));
    // Entry 1 is the character, whose reference leads to the ghost's body, created two places
    // later at entry 3. All references must therefore be set before the first OnCreate.
    EXPECT_TRUE(Probe::created[1].hadOther) << "a reference to an object later in the file is set before OnCreate";
}

TEST_F(SceneLoaderTest, InstancesResolveTheirReferencesInsideThemselves) {
    Scene scene;
    SceneObject& container = scene.CreateObject("Container");
    // The catalogue is passed because parsing the template has to turn its component type names
    // into types.
    const ObjectTemplate& ghost = Assets::GetTemplate("templates/ghost.json", catalogue);

    SceneObject& first = scene.Instantiate(ghost, &container);
    // The two are the root's and the body's Probe, and SetUp emptied the list, so nothing else is
    // counted.
    EXPECT_EQ(Probe::created.size(), 2u) << "created by the time Instantiate returns";
    SceneObject& second = scene.Instantiate(ghost, &container);

    EXPECT_EQ(first.Parent(), &container);
    EXPECT_EQ(first.Name(), "Ghost");
    EXPECT_EQ(first.GetTransform().LocalScale(), (Vec3{-1, 1, 1})) << "[x, y] scale keeps z at 1";
    // Both instances are checked after the second exists, so one that redirected the first one's
    // references would be noticed.
    for (SceneObject* instance : {&first, &second}) {
        const Probe* root = instance->GetComponent<Probe>();
        const Probe* body = instance->Find("Body")->GetComponent<Probe>();
        EXPECT_EQ(root->other, body);
        EXPECT_EQ(body->other, root) << "\"\" names the instance's root";
        EXPECT_EQ(root->container, instance);
        // Here the field holds the shared template itself, not a copy, so naming itself is no
        // endless nesting. A child that is an instance of its own template is refused.
        EXPECT_EQ(root->spawn, &ghost) << "a template may name itself in a field";
    }
    EXPECT_NE(first.GetComponent<Probe>()->other, second.GetComponent<Probe>()->other);
}

// A broken file, written under a fresh assets folder, and the whole message it must give.
struct BrokenCase {
    // Becomes the test's name, for which GoogleTest accepts only letters, digits and underscores,
    // unique within the suite.
    const char* name;
    // Paths map to contents. An empty map writes nothing, which is how the missing scene is
    // tested.
    std::map<std::string, std::string> files;  // relative to the assets folder
    const char* message;
    // Set when the message ends in the JSON parser's own wording, which the test does not pin; the
    // part before it still has to match.
    bool prefixOnly = false;
};

// GoogleTest finds this through the parameter's namespace and prints the short name instead of the
// raw contents of the struct.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

// Defined before the table that uses it as a key, because objects in one source file are
// initialised in the order they are written.
const std::string kScene = "scenes/bad.json";

// The text goes between the brackets as it is, so several objects separated by commas work too,
// and the first is "/objects/0" in messages.
std::string SceneWith(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

const BrokenCase kBrokenCases[] = {
    {"BadJson",
     {{kScene, "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}"}},
     "assets/scenes/bad.json: line 3, column 18: invalid JSON: ",
     true},
    {"MissingScene", {}, "missing scene file \"assets/scenes/bad.json\""},
    {"UnknownComponentType",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Foo"}]})")}},
     "assets/scenes/bad.json: /objects/0/components/0/type: unknown component type \"Foo\""},
    {"ComponentWithoutType",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"speed": 1}]})")}},
     "assets/scenes/bad.json: /objects/0/components/0: a component needs its \"type\""},
    {"UnknownField",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Body2D", "mas": 1}]})")}},
     "assets/scenes/bad.json: /objects/0/components/0/mas: unknown field \"mas\" of Body2D (its fields: kinematic, mass, "
     "gravityScale, angularDrag)"},
    {"UnknownObjectKey",
     {{kScene, SceneWith(R"({"name": "A", "postion": [0, 0]})")}},
     "assets/scenes/bad.json: /objects/0/postion: unknown field \"postion\" of a scene object (its fields: name, tag, "
     "active, transform, components, children)"},
    {"WrongTypeInTemplate",
     {{kScene, SceneWith(R"({"template": "templates/ghost.json"})")},
      {"templates/ghost.json", R"({"name": "Ghost", "components": [{"type": "Probe"}, {"type": "Probe"}, {"type": "Probe", "speed": "fast"}]})"}},
     "assets/templates/ghost.json: /components/2/speed: expected a number, found a string"},
    {"IntegerFoundFraction",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Probe", "count": 1.5}]})")}},
     "assets/scenes/bad.json: /objects/0/components/0/count: expected an integer, found 1.5"},
    {"IntegerOutOfRange",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Probe", "small": 300}]})")}},
     "assets/scenes/bad.json: /objects/0/components/0/small: expected an integer from 0 to 255, found 300"},
    {"NestedStructField",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Probe", "waves": [{"count": 1}, {"count": true}]}]})")}},
     "assets/scenes/bad.json: /objects/0/components/0/waves/1/count: expected an integer, found a boolean"},
    {"VectorOfWrongSize",
     {{kScene, SceneWith(R"({"name": "A", "transform": {"position": [1]}})")}},
     "assets/scenes/bad.json: /objects/0/transform/position: expected [x, y, z], found an array"},
    {"MissingTemplateFile",
     {{kScene, SceneWith(R"({"name": "A", "children": [{"template": "templates/nope.json"}]})")}},
     "assets/scenes/bad.json: /objects/0/children/0/template: missing template file \"templates/nope.json\""},
    {"MissingTemplateInField",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Probe", "spawn": {"template": "templates/nope.json"}}]})")}},
     "assets/scenes/bad.json: /objects/0/components/0/spawn/template: missing template file \"templates/nope.json\""},
    {"TemplateContainingItself",
     {{kScene, SceneWith(R"({"template": "templates/loop.json"})")},
      {"templates/loop.json", R"({"name": "Loop", "children": [{"template": "templates/loop.json"}]})"}},
     "assets/templates/loop.json: /children/0/template: template \"templates/loop.json\" contains an instance of itself"},
    {"NoObjectAtPath",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Probe", "other": {"ref": "A/Nope"}}]})")}},
     "assets/scenes/bad.json: /objects/0/components/0/other/ref: no object \"A/Nope\" in the scene (paths start at its "
     "root objects)"},
    {"NoObjectInTemplate",
     {{kScene, SceneWith(R"({"template": "templates/ghost.json"})")},
      {"templates/ghost.json", R"({"name": "Ghost", "components": [{"type": "Probe", "other": {"ref": "Ghost/Body"}}]})"}},
     "assets/templates/ghost.json: /components/0/other/ref: no object \"Ghost/Body\" in this template (paths start below "
     "its root object; \"\" is the root)"},
    {"ObjectWithoutThatComponent",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Probe", "other": {"ref": "B"}}]}, {"name": "B"})")}},
     "assets/scenes/bad.json: /objects/0/components/0/other/ref: object \"B\" has no Probe component"},
    {"ReferenceNotAnObject",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Probe", "other": "B"}]})")}},
     "assets/scenes/bad.json: /objects/0/components/0/other: expected {\"ref\": \"path/to/object\"}, found a string"},
    {"MissingAssetFile",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "sprites/nope.png"}]})")}},
     "assets/scenes/bad.json: /objects/0/components/0/sprite: missing asset file \"sprites/nope.png\""},
    {"AssetNotAPng",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Probe", "sprite": "sprites/fake.png"}]})")},
      {"sprites/fake.png", "GIF89a, not a PNG at all, long enough"}},
     "assets/scenes/bad.json: /objects/0/components/0/sprite: asset file \"sprites/fake.png\" is not a PNG image"},
    {"CurveKeyTooShort",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Probe", "curve": {"keys": [[0, 1], [2]]}}]})")}},
     "assets/scenes/bad.json: /objects/0/components/0/curve/keys/1: expected [time, value, inTangent, outTangent], found "
     "an array"},
    {"NumberBeyondADouble",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Probe", "speed": 1e400}]})")}},
     "assets/scenes/bad.json: invalid JSON: number overflow parsing '1e400'"},
    {"NumberBeyondAFloat",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Probe", "speed": -1e39}]})")}},
     "assets/scenes/bad.json: /objects/0/components/0/speed: expected a number from -3.40282e+38 to 3.40282e+38, "
     "found -1e+39"},
    {"PositionBeyondAFloat",
     {{kScene, SceneWith(R"({"name": "A", "transform": {"position": [0, 1e300]}})")}},
     "assets/scenes/bad.json: /objects/0/transform/position/1: expected a number from -3.40282e+38 to 3.40282e+38, "
     "found 1e+300"},
    {"RotationBeyondAFloat",
     {{kScene, SceneWith(R"({"name": "A", "transform": {"rotation": 1e300}})")}},
     "assets/scenes/bad.json: /objects/0/transform/rotation: expected a number from -3.40282e+38 to 3.40282e+38, "
     "found 1e+300"},
    {"WholeNumberJustBeyondAnInt64",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Probe", "big": 9223372036854775808.0}]})")}},
     "assets/scenes/bad.json: /objects/0/components/0/big: expected an integer from -9223372036854775808 to "
     "9223372036854775807, found 9.223372036854776e+18"},
    {"RequiredComponentMissing",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Needy"}]})")}},
     "assets/scenes/bad.json: /objects/0/components/0: Needy on \"A\" needs Probe on the same object, and the object "
     "has none"},
    {"RequiredComponentOnAnotherObject",
     {{kScene, SceneWith(R"({"name": "A", "components": [{"type": "Needy"}], "children": [{"name": "B", "components": [{"type": "Probe"}]}]})")}},
     "assets/scenes/bad.json: /objects/0/components/0: Needy on \"A\" needs Probe on the same object, and the object "
     "has none"},
    {"RequiredComponentMissingInTemplate",
     {{kScene, SceneWith(R"({"template": "templates/needy.json", "name": "Renamed"})")},
      {"templates/needy.json", R"({"name": "Lonely", "components": [{"type": "Needy"}], "children": [{"name": "Inner", "components": [{"type": "Probe"}]}]})"}},
     "assets/templates/needy.json: /components/0: Needy on \"Lonely\" needs Probe on the same object, and the object "
     "has none"},
    {"SceneNotAnObject", {{kScene, "[1, 2]"}}, "assets/scenes/bad.json: /: expected a scene {\"sortingLayers\": [...], \"objects\": [...]}, found an array"},
};

class SceneLoaderErrors : public SceneLoaderTest, public ::testing::WithParamInterface<BrokenCase> {
protected:
    void SetUp() override {
        // The base goes first: it saves the real root and registers the types. Were the temporary
        // root set before it, that would be saved as the previous one, and then be replaced by the
        // test data folder.
        SceneLoaderTest::SetUp();
        const std::filesystem::path assets = m_folder / "assets";
        // Made even when a case writes no file, so that MissingScene fails for want of the scene
        // and not of the whole folder.
        std::filesystem::create_directories(assets);
        Assets::SetRoot(assets.string());
    }
    void TearDown() override {
        SceneLoaderTest::TearDown();
    }

    // Creates the folders in between, as a key such as "templates/ghost.json" needs one that does
    // not exist yet.
    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = m_folder / "assets" / relative;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps each newline as a single byte on every platform, so the file is
        // exactly the text in the table. The temporary stream is closed at the end of the
        // statement, before the loader opens the file.
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    // Built before SetUp uses it and destroyed after TearDown, when Assets no longer points into
    // it.
    murk::testing::TempFolder m_folder{"murk-scene"};
};

TEST_P(SceneLoaderErrors, StopTheLoadNamingFilePathAndWhatWasExpected) {
    const BrokenCase& c = GetParam();
    for (const auto& [path, text] : c.files) Write(path, text);
    Scene scene;
    try {
        LoadScene(scene, kScene, catalogue);
        // FAIL leaves the test at once, so the checks on an untouched scene are not reached after
        // a load that wrongly succeeded.
        FAIL() << "loaded without an error";
    } catch (const SceneDataError& error) {
        // The whole text is compared unless the case asks for a prefix, so a change to any loader
        // message has to be made in the table too.
        if (c.prefixOnly)
            EXPECT_THAT(error.what(), StartsWith(c.message));
        else
            EXPECT_STREQ(error.what(), c.message);
    }
    // Some faults, such as an unresolved reference, are found only when much of the file is
    // already read; nothing may have been added to the scene by then.
    EXPECT_TRUE(scene.Roots().empty()) << "a broken file leaves the scene as it was";
    EXPECT_TRUE(Probe::created.empty()) << "no component is created from a broken file";
}

TEST_F(SceneLoaderTest, ARequiredComponentMayBeListedBeforeOrAfterTheOneThatNeedsIt) {
    Scene scene;
    const murk::testing::TempFolder folder("murk-needy");
    // Lies in its own temporary folder and not under the assets root, so the scene is given by its
    // full path within that folder.
    const std::string file = (folder / "needy.json").string();
    std::ofstream(file) << SceneWith(R"({"name": "A", "components": [{"type": "Needy"}, {"type": "Probe"}]},
                                        {"name": "B", "components": [{"type": "Probe"}, {"type": "Needy"}]})");
    // On A the Needy comes before its Probe, so the requirement can be judged only once all of an
    // object's components are known.
    EXPECT_NO_THROW(LoadScene(scene, file, catalogue));
    EXPECT_NE(scene.Find("A")->GetComponent<Needy>(), nullptr);
    EXPECT_NE(scene.Find("B")->GetComponent<Needy>(), nullptr);
}

// Each row becomes a test of its own, so one wrong message does not hide the others.
INSTANTIATE_TEST_SUITE_P(EveryKind, SceneLoaderErrors, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
