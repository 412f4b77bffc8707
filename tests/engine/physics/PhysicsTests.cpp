// Physics: bodies moving by velocity, gravity and impulses, and trigger contacts reported after
// each step: who hears what, in which step, and what happens when handlers change the world
// while it is delivering.
#include "engine/core/Time.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Steps of a quarter second keep every position below an exact binary fraction.
constexpr float Dt = 0.25f;

// Writes "step receiver+otherTag" on a contact begin and "step receiver-otherTag" on an end.
class ContactRecorder : public Component {
public:
    std::vector<std::string>* log = nullptr;
    const int* step = nullptr;
    std::function<void(ContactRecorder&, SceneObject&)> onBegin;

    void OnContactBegin(SceneObject& other) override {
        log->push_back(std::to_string(*step) + " " + Object().Name() + "+" + other.Tag());
        if (onBegin) onBegin(*this, other);
    }
    void OnContactEnd(SceneObject& other) override {
        log->push_back(std::to_string(*step) + " " + Object().Name() + "-" + other.Tag());
    }
};

struct Shape {
    bool circle = false;
    Vec2 position{};
    Vec2 size{1.0f, 1.0f};  // the radius in x for a circle
    Vec2 velocity{};
    bool body = true;
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    Vec2 offset{};
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        Time::Reset(Dt);
        scene.Physics().SetGravity({0.0f, 0.0f});
    }

    SceneObject& Make(const std::string& name, const std::string& tag, const Shape& shape) {
        SceneObject& object = scene.CreateObject(name);
        object.SetTag(tag);
        object.GetTransform().SetPosition({shape.position.x, shape.position.y, 0.0f});
        object.GetTransform().SetRotation(shape.rotation);
        object.GetTransform().SetLocalScale({shape.scale.x, shape.scale.y, 1.0f});
        auto& recorder = object.AddComponent<ContactRecorder>();
        recorder.log = &log;
        recorder.step = &step;
        if (shape.body) object.AddComponent<Body2D>().SetVelocity(shape.velocity);
        if (shape.circle) {
            auto& circle = object.AddComponent<CircleCollider>();
            circle.radius = shape.size.x;
            circle.offset = shape.offset;
        } else {
            auto& box = object.AddComponent<BoxCollider>();
            box.size = shape.size;
            box.offset = shape.offset;
        }
        return object;
    }

    SceneObject& At(const std::string& name, const std::string& tag, Vec2 position, bool body = true) {
        return Make(name, tag, Shape{.position = position, .body = body});
    }

    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            ++step;
            scene.Physics().Step(Dt);
        }
    }

    // What was heard since the last call.
    std::vector<std::string> Heard() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    int step = 0;
    Scene scene;
};

using Lines = std::vector<std::string>;

// --- Moving through each other -------------------------------------------------------------

struct CrossingCase {
    const char* name;
    Shape player;
    Shape other;
    int enterStep;
    int exitStep;
};

class CrossingTest : public PhysicsTest, public ::testing::WithParamInterface<CrossingCase> {};

// The player moves right by half a unit a step through the other collider: both hear the enter
// in one step and the exit in another, each with the other's tag, once.
TEST_P(CrossingTest, BothSidesHearEnterAndExitWithTheOtherTag) {
    const CrossingCase& c = GetParam();
    Make("Player", "Player", c.player);
    Make("Other", "Wall", c.other);
    Step(14);
    const std::string enter = std::to_string(c.enterStep);
    const std::string exit = std::to_string(c.exitStep);
    EXPECT_EQ(Heard(), (Lines{enter + " Player+Wall", enter + " Other+Player", exit + " Player-Wall",
                              exit + " Other-Player"}));
}

constexpr Vec2 Right{2.0f, 0.0f};

INSTANTIATE_TEST_SUITE_P(
    Physics, CrossingTest,
    ::testing::Values(
        // Edges meet once the player passes x 2.25: step 5; they part past x 4.25: step 9.
        CrossingCase{"BodyThroughStaticWall", {.velocity = Right}, {.position = {3.25f, 0}, .body = false}, 5, 9},
        // Closing at a unit a step, overlapping from a gap of 0.25 until 0.75 apart on the far side.
        CrossingCase{"TwoBodiesPassEachOther",
                     {.velocity = Right},
                     {.position = {3.25f, 0}, .velocity = {-2.0f, 0}},
                     3,
                     5},
        // Grazing a box's top: the bounding boxes meet at step 5, the circle only at step 6, and
        // it leaves the far corner at step 8 though the bounding boxes still overlap.
        CrossingCase{"CircleGrazesBoxTop",
                     {.circle = true, .position = {0, 0.95f}, .size = {0.5f, 0}, .velocity = Right},
                     {.position = {3.25f, 0}, .body = false},
                     6,
                     8},
        // A box turned 45 degrees passes under a box: its tip touches only from x 2.64 to 3.86.
        CrossingCase{"RotatedBoxTipUnderBox",
                     {.velocity = Right, .rotation = 45.0f},
                     {.position = {3.25f, 1.1f}, .body = false},
                     6,
                     8},
        // Scale stretches the box to [3.25, 5.25]; a negative scale does not turn it inside out.
        CrossingCase{"MirroredScaledWall",
                     {.velocity = Right},
                     {.position = {4.25f, 0}, .body = false, .scale = {-2.0f, 1.0f}},
                     6,
                     12},
        // The offset is scaled with its sign: (0.5, 0) under x scale -2 puts the box at x 3.25.
        CrossingCase{"MirroredOffset",
                     {.velocity = Right},
                     {.position = {4.25f, 0}, .body = false, .scale = {-2.0f, 1.0f}, .offset = {0.5f, 0}},
                     4,
                     10}),
    [](const ::testing::TestParamInfo<CrossingCase>& info) { return std::string(info.param.name); });

// --- Who has contacts at all ---------------------------------------------------------------

TEST_F(PhysicsTest, CollidersWithoutBodiesOrOnTheSameObjectNeverTouch) {
    At("WallA", "Wall", {0, 0}, false);
    At("WallB", "Wall", {0.5f, 0}, false);
    SceneObject& player = At("Player", "Player", {10, 0});
    player.AddComponent<BoxCollider>().offset = {0.25f, 0};  // overlaps its own first box
    Step(3);
    EXPECT_EQ(Heard(), Lines{});
    EXPECT_EQ(scene.Physics().TouchingPairs(), 0u);
}

TEST_F(PhysicsTest, EveryComponentOfBothObjectsHears) {
    SceneObject& player = At("Player", "Player", {0, 0});
    auto& second = player.AddComponent<ContactRecorder>();
    second.log = &log;
    second.step = &step;
    At("Wall", "Wall", {0.5f, 0}, false);
    Step();
    EXPECT_EQ(Heard(), (Lines{"1 Player+Wall", "1 Player+Wall", "1 Wall+Player"}));
}

// --- Switching colliders off and on --------------------------------------------------------

TEST_F(PhysicsTest, DisabledColliderEndsItsContactsOnceAndEnablingStartsThemAgain) {
    SceneObject& player = At("Player", "Player", {0, 0});
    At("Wall", "Wall", {0.5f, 0}, false);
    Step();
    ASSERT_EQ(Heard(), (Lines{"1 Player+Wall", "1 Wall+Player"}));

    auto* collider = player.GetComponent<BoxCollider>();
    collider->SetEnabled(false);
    EXPECT_EQ(Heard(), Lines{}) << "exits wait for the next step";
    Step();
    EXPECT_EQ(Heard(), (Lines{"2 Player-Wall", "2 Wall-Player"}));
    Step(3);
    EXPECT_EQ(Heard(), Lines{});

    collider->SetEnabled(true);
    Step();
    EXPECT_EQ(Heard(), (Lines{"6 Player+Wall", "6 Wall+Player"}));
}

// Off and on again between two steps is still an end and a new beginning, in that order: the
// contact ended when the collider went off, before the step that reports it.
TEST_F(PhysicsTest, ColliderOffAndOnBetweenStepsEndsAndRestartsTheContact) {
    SceneObject& player = At("Player", "Player", {0, 0});
    At("Wall", "Wall", {0.5f, 0}, false);
    Step();
    Heard();
    player.GetComponent<BoxCollider>()->SetEnabled(false);
    player.GetComponent<BoxCollider>()->SetEnabled(true);
    Step();
    EXPECT_EQ(Heard(), (Lines{"2 Player-Wall", "2 Wall-Player", "2 Player+Wall", "2 Wall+Player"}));
}

TEST_F(PhysicsTest, DeactivatingTheParentEndsContactsOfItsChildren) {
    SceneObject& group = scene.CreateObject("Group");
    SceneObject& player = At("Player", "Player", {0, 0});
    SceneObject& child = scene.CreateObject("Child", &player);  // a collider under the body's object
    child.SetTag("Feet");
    auto& recorder = child.AddComponent<ContactRecorder>();
    recorder.log = &log;
    recorder.step = &step;
    child.AddComponent<BoxCollider>();
    SceneObject& wall = scene.CreateObject("Wall", &group);
    wall.SetTag("Wall");
    wall.AddComponent<BoxCollider>();
    Step();
    // The child has no body of its own: only the player's box touches the wall.
    EXPECT_EQ(Heard(), (Lines{"1 Player+Feet", "1 Child+Player", "1 Player+Wall"}));

    group.SetActive(false);
    Step();
    EXPECT_EQ(Heard(), (Lines{"2 Player-Wall"}));
    group.SetActive(true);
    Step();
    EXPECT_EQ(Heard(), (Lines{"3 Player+Wall"}));
}

// --- Destruction ---------------------------------------------------------------------------

TEST_F(PhysicsTest, DestroyedObjectReportsAnExitToTheOtherSideOnly) {
    At("Player", "Player", {0, 0});
    SceneObject& ghost = At("Ghost", "Obstacle", {0.5f, 0}, false);
    Step();
    Heard();
    scene.Destroy(ghost);
    Step();
    EXPECT_EQ(Heard(), (Lines{"2 Player-Obstacle"}));
    Step();
    EXPECT_EQ(Heard(), Lines{});
}

// Destroyed during one tick and freed at its end: the exit of the next tick still names the
// departed object's tag (the world keeps a stand-in; the real object is gone).
TEST_F(PhysicsTest, ExitOfAnObjectFreedBeforeTheNextTickStillCarriesItsTag) {
    class DestroyOnFrame : public Component {
    public:
        SceneObject* target = nullptr;
        void OnFrame() override {
            if (target) GetScene().Destroy(*std::exchange(target, nullptr));
        }
    };
    At("Player", "Player", {0, 0});
    SceneObject& coin = At("Coin", "Collectible", {0.5f, 0}, false);
    scene.Tick();
    ASSERT_EQ(Heard(), (Lines{"0 Player+Collectible", "0 Coin+Player"}));
    scene.CreateObject("Destroyer").AddComponent<DestroyOnFrame>().target = &coin;
    scene.Tick();  // the coin is destroyed in the frame step and freed at the end of this tick
    scene.Tick();
    EXPECT_EQ(Heard(), (Lines{"0 Player-Collectible"}));
}

// --- Delivery while handlers change the world ----------------------------------------------

// A character that dies on its first obstacle switches its collider off inside the handler: the
// collectible it touched in the same step is never reported to either side, then or later.
TEST_F(PhysicsTest, ContactsOfAColliderSwitchedOffDuringDeliveryAreNotReported) {
    SceneObject& character = At("Character", "Player", {0, 0});
    character.GetComponent<ContactRecorder>()->onBegin = [](ContactRecorder& self, SceneObject& other) {
        if (other.CompareTag("Obstacle")) self.GetComponent<BoxCollider>()->SetEnabled(false);
    };
    At("Ghost", "Obstacle", {0.5f, 0}, false);
    At("Pumpkin", "Collectible", {-0.5f, 0}, false);
    Step();
    EXPECT_EQ(Heard(), (Lines{"1 Character+Obstacle", "1 Ghost+Player"}));
    Step(2);
    EXPECT_EQ(Heard(), (Lines{"2 Character-Obstacle", "2 Ghost-Player"}));
}

TEST_F(PhysicsTest, ObjectDestroyedByAHandlerHearsNothingMoreAndItsExitFollows) {
    SceneObject& character = At("Character", "Player", {0, 0});
    character.GetComponent<ContactRecorder>()->onBegin = [](ContactRecorder& self, SceneObject& other) {
        self.GetScene().Destroy(other);
    };
    At("Coin", "Collectible", {0.5f, 0}, false);
    scene.Tick();
    EXPECT_EQ(Heard(), (Lines{"0 Character+Collectible"}));
    scene.Tick();
    EXPECT_EQ(Heard(), (Lines{"0 Character-Collectible"}));
}

// Handlers that add many colliders grow the world's tables mid-delivery; the new ones take part
// from the next step.
TEST_F(PhysicsTest, HandlerMayAddBodiesWhileContactsAreDelivered) {
    SceneObject& spawner = At("Spawner", "Player", {0, 0});
    spawner.GetComponent<ContactRecorder>()->onBegin = [this](ContactRecorder&, SceneObject& other) {
        if (!other.CompareTag("Wall")) return;
        for (int i = 0; i < 400; ++i) At("Spawned", "Spawned", {100.0f + 2.0f * static_cast<float>(i), 0});
        At("Late", "Late", {0, 0});
    };
    At("Wall", "Wall", {0.5f, 0}, false);
    Step();
    EXPECT_EQ(Heard(), (Lines{"1 Spawner+Wall", "1 Wall+Player"}));
    Step();
    EXPECT_THAT(Heard(), ::testing::UnorderedElementsAre("2 Spawner+Late", "2 Late+Player", "2 Late+Wall", "2 Wall+Late"));
}

// Moving from one collider into the next within a step: the enter comes before the exit.
TEST_F(PhysicsTest, EntersComeBeforeExitsOfContactsThatMovedApart) {
    SceneObject& player = At("Player", "Player", {0, 0});
    At("Near", "Near", {0.5f, 0}, false);
    At("Far", "Far", {2.25f, 0}, false);
    Step();
    ASSERT_EQ(Heard(), (Lines{"1 Player+Near", "1 Near+Player"}));
    player.GetComponent<Body2D>()->SetVelocity({8.0f, 0});
    Step();
    EXPECT_EQ(Heard(), (Lines{"2 Player+Far", "2 Far+Player", "2 Player-Near", "2 Near-Player"}));
}

// --- Transform and body agree --------------------------------------------------------------

TEST_F(PhysicsTest, TeleportThroughTheTransformMovesTheBodyAndItsContacts) {
    SceneObject& player = At("Player", "Player", {0, 0});
    At("Wall", "Wall", {20, 5}, false);
    Step();
    player.GetTransform().SetPosition({20, 5.5f, 0});
    EXPECT_EQ(player.GetComponent<Body2D>()->Position(), (Vec2{20, 5.5f}));
    Step();
    EXPECT_EQ(Heard(), (Lines{"2 Player+Wall", "2 Wall+Player"}));
    player.GetComponent<Body2D>()->SetPosition({-20, 0});
    EXPECT_EQ(player.GetTransform().Position(), (Vec3{-20, 0, 0}));
    Step();
    EXPECT_EQ(Heard(), (Lines{"3 Player-Wall", "3 Wall-Player"}));
}

TEST_F(PhysicsTest, BodyUnderAParentMovesInWorldSpace) {
    SceneObject& container = scene.CreateObject("Container");
    container.GetTransform().SetPosition({10, 10, 0});
    SceneObject& child = scene.CreateObject("Child", &container);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    child.AddComponent<Body2D>().SetVelocity({4, 0});
    Step();
    EXPECT_EQ(child.GetTransform().Position(), (Vec3{12, 10, 0}));
    EXPECT_EQ(child.GetTransform().LocalPosition(), (Vec3{2, 0, 0}));
}

// --- Motion --------------------------------------------------------------------------------

struct MotionCase {
    const char* name;
    bool kinematic;
    float gravityScale;
    Vec2 velocity;
    Vec2 expectedVelocity;  // after four steps of a quarter second under gravity (0, -8)
    Vec2 expectedPosition;
};

class MotionTest : public PhysicsTest, public ::testing::WithParamInterface<MotionCase> {};

// Velocity first, then position (as Box2D integrates): after n steps
// v = v0 + g n dt and x = v0 n dt + g dt^2 n(n+1)/2.
TEST_P(MotionTest, GravityPullsOnlyNonKinematicBodiesByTheirScale) {
    const MotionCase& c = GetParam();
    scene.Physics().SetGravity({0, -8.0f});
    SceneObject& object = scene.CreateObject("Body");
    auto& body = object.AddComponent<Body2D>();
    body.SetKinematic(c.kinematic);
    body.gravityScale = c.gravityScale;
    body.SetVelocity(c.velocity);
    Step(4);
    EXPECT_EQ(body.Velocity(), c.expectedVelocity);
    EXPECT_EQ(body.Position(), c.expectedPosition);
}

INSTANTIATE_TEST_SUITE_P(Physics, MotionTest,
                         ::testing::Values(MotionCase{"Falls", false, 1.0f, {1, 0}, {1, -8}, {1, -5}},
                                           MotionCase{"FallsAtHalfScale", false, 0.5f, {0, 4}, {0, 0}, {0, 1.5f}},
                                           MotionCase{"WeightlessKeepsItsVelocity", false, 0.0f, {2, 1}, {2, 1}, {2, 1}},
                                           MotionCase{"KinematicIgnoresGravity", true, 1.0f, {0, -2}, {0, -2}, {0, -2}}),
                         [](const ::testing::TestParamInfo<MotionCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DisabledBodyStandsStill) {
    SceneObject& object = Make("Player", "Player", {.velocity = {4, 0}});
    object.GetComponent<Body2D>()->SetEnabled(false);
    Step(2);
    EXPECT_EQ(object.GetComponent<Body2D>()->Position(), (Vec2{0, 0}));
}

struct ImpulseCase {
    const char* name;
    bool kinematic;
    float mass;
    int collider;  // 0 none, 1 box 2 x 1, 2 circle of radius 0.5
    Vec2 impulse;
    float torque;
    Vec2 expectedVelocity;
    float expectedRadiansPerSecond;
};

class ImpulseTest : public PhysicsTest, public ::testing::WithParamInterface<ImpulseCase> {};

// Velocity grows by impulse / mass; spin by torque / inertia, inertia from the shape:
// box m (w^2 + h^2) / 12, circle m r^2 / 2, 1 without a collider. Spin reads in degrees and
// turns the transform as the body steps.
TEST_P(ImpulseTest, ImpulsesChangeVelocityByMassAndSpinByInertia) {
    const ImpulseCase& c = GetParam();
    SceneObject& object = scene.CreateObject("Body");
    auto& body = object.AddComponent<Body2D>();
    body.mass = c.mass;
    body.gravityScale = 0.0f;
    body.SetKinematic(c.kinematic);
    if (c.collider == 1) object.AddComponent<BoxCollider>().size = {2.0f, 1.0f};
    if (c.collider == 2) object.AddComponent<CircleCollider>().radius = 0.5f;
    body.AddImpulse(c.impulse);
    body.AddTorqueImpulse(c.torque);
    EXPECT_EQ(body.Velocity(), c.expectedVelocity);
    const float degreesPerSecond = c.expectedRadiansPerSecond * 180.0f / 3.14159265f;
    EXPECT_NEAR(body.AngularVelocity(), degreesPerSecond, 1e-3f);
    Step();
    EXPECT_NEAR(object.GetTransform().Rotation(), degreesPerSecond * Dt, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ImpulseTest,
    ::testing::Values(ImpulseCase{"NoCollider", false, 2.0f, 0, {4, 2}, 3.0f, {2, 1}, 3.0f},
                      ImpulseCase{"Box", false, 3.0f, 1, {-3, 0}, 2.5f, {-1, 0}, 2.0f},
                      ImpulseCase{"Circle", false, 2.0f, 2, {0, 1}, -1.0f, {0, 0.5f}, -4.0f},
                      ImpulseCase{"KinematicIgnoresImpulses", true, 1.0f, 1, {5, 5}, 8.0f, {0, 0}, 0.0f}),
    [](const ::testing::TestParamInfo<ImpulseCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, AngularDragSlowsTheSpin) {
    SceneObject& object = scene.CreateObject("Body");
    auto& body = object.AddComponent<Body2D>();
    body.angularDrag = 4.0f;  // 1 / (1 + dt drag) halves it each quarter second
    body.SetAngularVelocity(80.0f);
    Step(2);
    EXPECT_FLOAT_EQ(body.AngularVelocity(), 20.0f);
    EXPECT_FLOAT_EQ(object.GetTransform().Rotation(), (40.0f + 20.0f) * Dt);
}

// --- The scene drives the world ------------------------------------------------------------

TEST_F(PhysicsTest, SceneTickStepsByTheTickLengthBeforeFrames) {
    class PositionAtFrame : public Component {
    public:
        float* seen = nullptr;
        void OnFrame() override { *seen = GetComponent<Body2D>()->Position().x; }
    };
    SceneObject& player = Make("Player", "Player", {.velocity = {4, 0}});
    float seen = -1.0f;
    player.AddComponent<PositionAtFrame>().seen = &seen;
    scene.Tick();
    EXPECT_EQ(seen, 1.0f);
}

}  // namespace
}  // namespace engine
