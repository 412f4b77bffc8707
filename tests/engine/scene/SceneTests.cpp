// Scene objects and components: the lifecycle callbacks and their order within a tick, deferred
// destruction, weak references, activity, lookup, and transforms composed with their parents.
#include "support/CoreTest.h"

#include "engine/scene/Scene.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Trace = std::vector<std::string>;

// Logs each callback as the component's name plus an event word into a trace the test owns, so one
// list shows the order across all components. The trace pointer is borrowed, so the list must
// outlive every recorder, including those destroyed with their scene.
struct Recorder : Component {
    Recorder(Trace* t, std::string n) : trace(t), name(std::move(n)) {}
    void OnCreate() override { trace->push_back(name + " create"); }
    void OnFirstFrame() override { trace->push_back(name + " first"); }
    void OnFrame() override {
        trace->push_back(name + " frame");
        // Runs after the entry is logged, so whatever the hook causes appears in the trace behind
        // this component's own "frame". The check matters because calling an empty std::function
        // throws.
        if (onFrame) onFrame();
    }
    void OnDestroy() override { trace->push_back(name + " destroy"); }
    // Logs the combined state rather than the flag that changed, so switching off the object or an
    // ancestor reads "off" just as disabling the component does.
    void OnEnabledChanged() override { trace->push_back(name + (IsActiveAndEnabled() ? " on" : " off")); }

    Trace* trace;
    std::string name;
    std::function<void()> onFrame;
};

class SceneTest : public testing::CoreTest {
protected:
    // Clears first, so entries from setup code before the tick never reach the result. It returns
    // a copy and leaves the tick's own entries in the trace, so a test that goes on to read the
    // trace directly must clear it or know it is empty.
    Trace TickAndTrace() {
        trace.clear();
        scene.Tick();
        return trace;
    }
    // OnCreate runs inside AddComponent, so the "create" entry is already in the trace when this
    // returns.
    Recorder& Add(SceneObject& object, std::string name) { return object.AddComponent<Recorder>(&trace, std::move(name)); }

    // Declared before the scene, and so destroyed after it: the scene's destructor still makes
    // live recorders log their "destroy" here.
    Trace trace;
    Scene scene;
};

// The objects are made in the reverse of their names and "c" joins the first object after "b"
// joined the other. Grouping by object would give a, c, b, so a, b, c can only be the order in
// which the components were created.
TEST_F(SceneTest, CreateAtOnceThenFirstFramesThenFramesInCreationOrder) {
    SceneObject& second = scene.CreateObject("Second");
    SceneObject& first = scene.CreateObject("First");
    Add(second, "a");
    Add(first, "b");
    Add(second, "c");
    EXPECT_THAT(trace, ElementsAre("a create", "b create", "c create"));
    EXPECT_THAT(TickAndTrace(), ElementsAre("a first", "b first", "c first", "a frame", "b frame", "c frame"));
    EXPECT_THAT(TickAndTrace(), ElementsAre("a frame", "b frame", "c frame"));
}

// The scene skips types that never override OnFrame; one that inherits an override from a base
// between it and Component, and one made outside AddComponent, must still get every frame, in
// creation order among the others.
struct RecorderOfBase : Recorder {
    using Recorder::Recorder;
};
// An override the scene cannot name from outside still counts.
class PrivateFrames : public Component {
public:
    explicit PrivateFrames(Trace* t) : trace(t) {}

private:
    void OnFrame() override { trace->push_back("private frame"); }
    Trace* trace;
};
// Has no OnFrame override, so it should show up once among the first frames and leave no gap or
// entry among the frames.
struct FirstFrameOnly : Component {
    explicit FirstFrameOnly(Trace* t) : trace(t) {}
    void OnFirstFrame() override { trace->push_back("quiet first"); }
    Trace* trace;
};

TEST_F(SceneTest, FramesReachInheritedOverridesAndSkipOnlyTypesWithoutOne) {
    SceneObject& object = scene.CreateObject("Object");
    object.AddComponent<RecorderOfBase>(&trace, "inherited");
    object.AddComponent<FirstFrameOnly>(&trace);
    object.AddComponent<PrivateFrames>(&trace);
    // Attaching alone does not run OnCreate. The component takes its place in the order when
    // CreateComponents runs, which is why "attached" comes before "plain" below.
    Component& attached = object.AttachUncreated(std::make_unique<Recorder>(&trace, "attached"));
    scene.CreateComponents({&attached});
    Add(object, "plain");
    trace.clear();
    EXPECT_THAT(TickAndTrace(), ElementsAre("inherited first", "quiet first", "attached first", "plain first",
                                            "inherited frame", "private frame", "attached frame", "plain frame"));
    // After a destruction compacts the lists, each component still leaves from its own place.
    SceneObject& gone = scene.CreateObject("Gone");
    Add(gone, "gone");
    scene.Destroy(gone);
    scene.Tick();
    SceneObject& later = scene.CreateObject("Later");
    Add(later, "later");
    // Disabling logs "inherited off" and the next line logs "later destroy", but TickAndTrace
    // clears both. What remains shows that the disabled component and the one destroyed before its
    // first tick dropped out without taking a neighbour along.
    object.GetComponent<RecorderOfBase>()->SetEnabled(false);
    scene.Destroy(later);
    EXPECT_THAT(TickAndTrace(), ElementsAre("private frame", "attached frame", "plain frame"));
}

TEST_F(SceneTest, AComponentAddedDuringAFrameIsCreatedAtOnceAndFramesFromTheNextTick) {
    SceneObject& object = scene.CreateObject("Spawner");
    Recorder& spawner = Add(object, "spawner");
    Add(object, "later");
    scene.Tick();
    spawner.onFrame = [&] {
        spawner.onFrame = nullptr;
        Add(scene.CreateObject("Spawned"), "spawned");
    };
    // The new component is created in the middle of the frame pass, between two frames, yet gets
    // no frame in that pass. In the next tick its first frame precedes every frame, and its own
    // frame comes last because it was created last.
    EXPECT_THAT(TickAndTrace(), ElementsAre("spawner frame", "spawned create", "later frame"));
    EXPECT_THAT(TickAndTrace(), ElementsAre("spawned first", "spawner frame", "later frame", "spawned frame"));
}

TEST_F(SceneTest, DestroyEndsCallbacksAtOnceAndFreesInStepSeven) {
    SceneObject& parent = scene.CreateObject("Parent");
    SceneObject& victim = scene.CreateObject("Victim", &parent);
    SceneObject& grandchild = scene.CreateObject("Grandchild", &victim);
    Recorder& killer = Add(parent, "killer");
    Recorder& v = Add(victim, "victim");
    Add(grandchild, "grandchild");
    // Taken while the component is alive, then read inside the frame that destroys it and again
    // after the memory has been released.
    const WeakRef<Recorder> ref(&v);
    scene.Tick();

    killer.onFrame = [&] {
        scene.Destroy(victim);
        scene.Destroy(victim);  // twice: still one OnDestroy
        EXPECT_FALSE(ref);
        // Both references may still be used here because destruction only marks the objects; their
        // memory stays until the end of the tick. The grandchild is marked along with its parent,
        // and lookup by path already passes over them.
        EXPECT_TRUE(victim.IsDestroyed());
        EXPECT_TRUE(grandchild.IsDestroyed());
        EXPECT_EQ(scene.Find("Parent/Victim"), nullptr);
    };
    // Both victims were created after the killer, so their frames were still due in this tick.
    // Their absence shows that callbacks stop at the Destroy call and not at the next tick.
    EXPECT_THAT(TickAndTrace(), ElementsAre("killer frame", "victim destroy", "grandchild destroy"));
    EXPECT_THAT(parent.Children(), IsEmpty()) << "removed from its parent in step 7";
    // The hook refers to objects that were freed by the tick above, so it must not run again.
    killer.onFrame = nullptr;
    EXPECT_THAT(TickAndTrace(), ElementsAre("killer frame"));
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(SceneTest, AWeakReferenceReadsItsComponentUntilTheObjectIsDestroyed) {
    SceneObject& object = scene.CreateObject("Pumpkin");
    Recorder& r = Add(object, "r");
    WeakRef<Recorder> ref(&r);
    WeakRef<Recorder> empty;
    EXPECT_EQ(ref.Get(), &r);
    EXPECT_FALSE(empty);
    scene.Destroy(object);
    EXPECT_EQ(ref.Get(), nullptr);
    scene.Tick();
    // The object has been freed by now, so the reference has to answer null without reading the
    // component.
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(SceneTest, DisabledComponentsGetNoFramesAndFirstFrameWaitsUntilEnabled) {
    SceneObject& object = scene.CreateObject("O");
    Recorder& r = Add(object, "r");
    r.SetEnabled(false);
    EXPECT_THAT(trace, ElementsAre("r create", "r off"));
    // Neither a first frame nor a frame is logged, and the first frame is kept, not lost: it
    // arrives in the tick after enabling. This call also empties the trace, so the check after
    // SetEnabled sees "r on" alone.
    EXPECT_THAT(TickAndTrace(), IsEmpty());
    r.SetEnabled(true);
    r.SetEnabled(true);  // no change, no callback
    EXPECT_THAT(trace, ElementsAre("r on"));
    EXPECT_THAT(TickAndTrace(), ElementsAre("r first", "r frame"));
}

TEST_F(SceneTest, ActivityChangesReachEnabledComponentsOfActiveDescendants) {
    SceneObject& root = scene.CreateObject("Root");
    SceneObject& shown = scene.CreateObject("Shown", &root);
    SceneObject& hidden = scene.CreateObject("Hidden", &root);
    Add(root, "root");
    Add(shown, "shown");
    Recorder& off = Add(shown, "disabled");
    Add(hidden, "hidden");
    // Sets up two kinds of component that are already off: one disabled itself, one on an object
    // whose own flag is off. Neither should hear about changes to the root.
    off.SetEnabled(false);
    hidden.SetActive(false);
    trace.clear();

    root.SetActive(false);
    EXPECT_THAT(trace, ElementsAre("root off", "shown off"));
    EXPECT_FALSE(shown.ActiveInHierarchy());
    // ActiveSelf is the object's own flag, which an inactive ancestor leaves alone;
    // ActiveInHierarchy also takes the ancestors into account.
    EXPECT_TRUE(shown.ActiveSelf());
    EXPECT_THAT(TickAndTrace(), IsEmpty());

    trace.clear();
    hidden.SetActive(true);  // its parent is still inactive: nothing changes in the hierarchy
    EXPECT_THAT(trace, IsEmpty());
    root.SetActive(true);
    // "hidden on" comes only now because its own flag was set while the root was off. The disabled
    // component stays silent, since its combined state is still off.
    EXPECT_THAT(trace, ElementsAre("root on", "shown on", "hidden on"));
}

TEST_F(SceneTest, TheLoaderCreatesAttachedComponentsLaterInTheOrderItGives) {
    SceneObject& a = scene.CreateObject("A");
    SceneObject& b = scene.CreateObject("B", &a);
    Component& first = a.AttachUncreated(std::make_unique<Recorder>(&trace, "first"));
    Component& second = b.AttachUncreated(std::make_unique<Recorder>(&trace, "second"));
    EXPECT_THAT(trace, IsEmpty());
    // An attached component can be looked up before it is created.
    EXPECT_EQ(b.GetComponent<Recorder>(), &second);
    // The list reverses both the order of attachment and the hierarchy, and creation, first frames
    // and frames all follow the list.
    scene.CreateComponents({&second, &first});
    EXPECT_THAT(trace, ElementsAre("second create", "first create"));
    EXPECT_THAT(TickAndTrace(), ElementsAre("second first", "first first", "second frame", "first frame"));
}

TEST_F(SceneTest, DestroyingTheSceneDestroysEveryLiveComponentOnce) {
    {
        Scene local;
        SceneObject& a = local.CreateObject("A");
        local.CreateObject("B", &a).AddComponent<Recorder>(&trace, "b");
        a.AddComponent<Recorder>(&trace, "a");
        SceneObject& gone = local.CreateObject("Gone");
        gone.AddComponent<Recorder>(&trace, "gone");
        // This component hears OnDestroy here, and no tick follows to free its object, so the
        // scene's destructor still meets it and must not call it again.
        local.Destroy(gone);
        trace.clear();
    }
    // "b" was created first but comes second: destruction goes from the parent down to its
    // children, not by creation order.
    EXPECT_THAT(trace, ElementsAre("a destroy", "b destroy"));
}

// An OnDestroy that destroys another object: that object's components hear OnDestroy inside the
// call, once each, and the first destruction then goes on with the rest of its own subtree.
struct DestroysOnDestroy : Recorder {
    DestroysOnDestroy(Trace* t, std::string n, SceneObject* other) : Recorder(t, std::move(n)), target(other) {}
    void OnDestroy() override {
        // Logs its own entry before destroying the target, so the nested entries follow it in the
        // trace.
        Recorder::OnDestroy();
        GetScene().Destroy(*target);
    }
    SceneObject* target;
};

TEST_F(SceneTest, AnOnDestroyMayDestroyAnotherObjectAndEveryComponentHearsOnce) {
    SceneObject& other = scene.CreateObject("Other");
    Add(other, "other 1");
    Add(other, "other 2");
    SceneObject& first = scene.CreateObject("First");
    first.AddComponent<DestroysOnDestroy>(&trace, "first", &other);
    // Created before "first 2" but expected after it, because an object's own components hear
    // OnDestroy before those of its children.
    Add(scene.CreateObject("Child", &first), "child");
    Add(first, "first 2");
    trace.clear();
    scene.Destroy(first);
    EXPECT_THAT(trace, ElementsAre("first destroy", "other 1 destroy", "other 2 destroy", "first 2 destroy", "child destroy"));
    scene.Tick();
    EXPECT_TRUE(scene.Roots().empty());
    trace.clear();
    SceneObject& again = scene.CreateObject("Again");
    Add(again, "again");
    scene.Destroy(again);
    EXPECT_THAT(trace, ElementsAre("again create", "again destroy")) << "the reused list starts empty";
}

// Not a Component, so finding it takes a cast from the component to an unrelated interface, which
// the virtual destructor makes possible.
struct Marker {
    virtual ~Marker() = default;
};
struct Marked : Component, Marker {};
struct Plain : Component {};

TEST_F(SceneTest, ComponentsAreFoundByTypeOrInterfaceInTheOrderAdded) {
    SceneObject& o = scene.CreateObject("O");
    Marked& m1 = o.AddComponent<Marked>();
    o.AddComponent<Plain>();
    Marked& m2 = o.AddComponent<Marked>();
    EXPECT_EQ(o.GetComponent<Marker>(), &m1);
    EXPECT_THAT(o.GetComponents<Marker>(), ElementsAre(&m1, &m2));
    // A component's lookup searches the object it sits on.
    EXPECT_EQ(m2.GetComponent<Plain>(), o.GetComponent<Plain>());
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
}

TEST_F(SceneTest, FindFollowsSlashSeparatedNames) {
    SceneObject& stage = scene.CreateObject("Stage");
    SceneObject& character = scene.CreateObject("Character", &stage);
    SceneObject& legs = scene.CreateObject("Legs", &character);
    EXPECT_EQ(scene.Find("Stage"), &stage);
    EXPECT_EQ(scene.Find("Stage/Character/Legs"), &legs);
    EXPECT_EQ(stage.Find("Character/Legs"), &legs);
    EXPECT_EQ(scene.Find("Stage/Nobody"), nullptr);
    // A path searched from the scene must begin at a root, while one searched from an object
    // begins at its children. "Character" is not a root, so it is not found.
    EXPECT_EQ(scene.Find("Character"), nullptr);

    scene.SetSortingLayers({"Background", "Default", "Foreground"});
    // The index is the position in the list counted from 0, and an unknown name gives -1.
    EXPECT_EQ(scene.SortingLayerIndex("Foreground"), 2);
    EXPECT_EQ(scene.SortingLayerIndex("Missing"), -1);
}

struct TransformCase {
    const char* name;
    Vec3 parentPosition;
    float parentRotation;
    Vec3 parentScale;
    Vec3 local;
    Vec3 expectedWorld;
};

class TransformTest : public SceneTest, public ::testing::WithParamInterface<TransformCase> {};

// Compares within a tolerance because rotation uses float sine and cosine, which do not give an
// exact 0 at 90 degrees.
void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_P(TransformTest, ChildPositionIsTheParentTransformAppliedToItsLocalPosition) {
    const TransformCase c = GetParam();
    SceneObject& parent = scene.CreateObject("Parent");
    SceneObject& child = scene.CreateObject("Child", &parent);
    parent.GetTransform().SetLocalPosition(c.parentPosition);
    parent.GetTransform().SetLocalRotation(c.parentRotation);
    parent.GetTransform().SetLocalScale(c.parentScale);
    child.GetTransform().SetLocalPosition(c.local);
    ExpectNear(child.GetTransform().Position(), c.expectedWorld);

    // And back: setting the world position finds the same local one.
    child.GetTransform().SetLocalPosition({});
    // The local position was reset to zero just before, so the value read back must come from
    // inverting the parent's transform. That inverse needs a parent scale without zeros, which
    // holds for every case.
    child.GetTransform().SetPosition(c.expectedWorld);
    ExpectNear(child.GetTransform().LocalPosition(), c.local);
}

// The last case fixes the order: (1, 1) scaled by (2, 1) is (2, 1), turned 90 degrees
// counter-clockwise is (-1, 2), and moved by 10 is (9, 2).
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformTest,
    ::testing::Values(TransformCase{"Identity", {}, 0, {1, 1, 1}, {1, 2, 3}, {1, 2, 3}},
                      TransformCase{"Translated", {5, -1, 0}, 0, {1, 1, 1}, {1, 2, 0}, {6, 1, 0}},
                      TransformCase{"Scaled", {0, 0, 0}, 0, {2, 3, 1}, {1, 1, 0}, {2, 3, 0}},
                      TransformCase{"Flipped", {1, 0, 0}, 0, {-1, 1, 1}, {2, 0, 0}, {-1, 0, 0}},
                      TransformCase{"Rotated", {0, 0, 0}, 90, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
                      TransformCase{"ScaleThenRotateThenMove", {10, 0, 0}, 90, {2, 1, 1}, {1, 1, 0}, {9, 2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, LossyScaleAndRotationComposeUpTheHierarchy) {
    SceneObject& a = scene.CreateObject("A");
    SceneObject& b = scene.CreateObject("B", &a);
    SceneObject& c = scene.CreateObject("C", &b);
    a.GetTransform().SetLocalScale({2, 2, 1});
    b.GetTransform().SetLocalScale({-1, 0.5f, 1});
    c.GetTransform().SetLocalScale({3, 1, 1});
    a.GetTransform().SetLocalRotation(30);
    b.GetTransform().SetLocalRotation(15);
    // Scales multiply per axis and the rotations play no part: x is 2 * -1 * 3 = -6 and y is 2 *
    // 0.5 * 1 = 1.
    ExpectNear(c.GetTransform().LossyScale(), {-6, 1, 1});
    // Rotations add up, 30 + 15 + 0, and the negative scale of the middle object does not flip the
    // sign. Setting the world rotation to 0 then leaves 0 - 45 as the local one, not wrapped to
    // 315.
    EXPECT_NEAR(c.GetTransform().Rotation(), 45, 1e-4f);
    c.GetTransform().SetRotation(0);
    EXPECT_NEAR(c.GetTransform().LocalRotation(), -45, 1e-4f);
}

}  // namespace
}  // namespace engine
