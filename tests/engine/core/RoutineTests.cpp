// Routines on components: when each step runs, what a stop ends, and what ends them.
#include "support/CoreTest.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/scene/Scene.h"

#include <gmock/gmock.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Trace = std::vector<std::string>;

// Runs coroutine routines on one component of a real scene and compares the order in which they
// leave strings in a shared trace. A test starts routines on the fixture's host, advances the
// clock through scene.Tick(), and reads back what that tick added. The small coroutines hold raw
// pointers to the trace, to flags and to handles, so what they point at has to outlive their
// frames. Flags set by a destructor inside a frame tell a routine that was really freed from one
// that merely stopped being resumed.
struct Host : Component {};

// Set when the frame holding it is destroyed: shows a stop really freed the frame chain.
struct FrameGuard {
    // Not owned; it has to outlive the frame, which may be destroyed as late as the scene itself.
    bool* destroyed;
    // Also runs when the coroutine finishes normally, so the flag proves a forced end only in a
    // routine that cannot finish by itself.
    ~FrameGuard() { *destroyed = true; }
};

// A count of n suspends n times: Steps("a", 2) leaves "a0" in the start call, "a1" one tick later
// and "a end" the tick after. With a count of 0 it finishes inside the start call. The name is
// taken by value so that the frame keeps its own copy across suspensions.
Routine Steps(Trace* trace, std::string name, int count) {
    for (int i = 0; i < count; ++i) {
        trace->push_back(name + std::to_string(i));
        co_await NextFrame{};
    }
    trace->push_back(name + " end");
}

// Has no way out of its loop, so a set flag can only mean that its frame was destroyed from
// outside.
Routine Forever(Trace* trace, std::string name, bool* destroyed) {
    FrameGuard guard{destroyed};
    while (true) {
        trace->push_back(name);
        co_await NextFrame{};
    }
}

class RoutineTest : public testing::CoreTest {
protected:
    // Does nothing when the clock is already at or past the given tick, so a start tick of 0 costs
    // no tick.
    void TickTo(std::int64_t tick) {
        while (Time::Tick() < tick) scene.Tick();
    }
    // Clears the trace first, so the result holds this tick's entries alone, joined by spaces. An
    // empty string means that no routine wrote anything.
    std::string TickAndTrace() {
        trace.clear();
        scene.Tick();
        std::string all;
        for (const auto& s : trace) all += (all.empty() ? "" : " ") + s;
        return all;
    }

    // Flags a FrameGuard sets; they live in the fixture because the frames of routines still
    // running at the end of a test are destroyed with the scene, after the test body.
    bool* NewFlag() { return &flags.emplace_back(false); }

    Trace trace;  // before the scene: frames are destroyed with it
    // A deque keeps its elements in place when it grows at the end, so pointers handed out earlier
    // stay valid. A std::vector<bool> could not give out a bool* at all.
    std::deque<bool> flags;
    // Members are destroyed in reverse order, so the scene and its frames go while the flags and
    // the trace still exist. The object and host below are initialised from it and must stay after
    // it.
    Scene scene;
    SceneObject& object = scene.CreateObject("Host");
    Host& host = object.AddComponent<Host>();
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    const RoutineHandle handle = host.StartRoutine(Steps(&trace, "a", 2));
    EXPECT_THAT(trace, ElementsAre("a0"));
    EXPECT_TRUE(handle.IsRunning());
    EXPECT_EQ(TickAndTrace(), "a1");
    EXPECT_EQ(TickAndTrace(), "a end");
    EXPECT_FALSE(handle.IsRunning());
    // One tick more than the routine needs, to show that a finished routine is not resumed again.
    EXPECT_EQ(TickAndTrace(), "");
}

// Writes only after the wait, so the caller's initial -1 stays visible for as long as the routine
// is suspended.
Routine RecordResumeTick(float seconds, std::int64_t* resumedAt) {
    co_await WaitSeconds{seconds};
    *resumedAt = Time::Tick();
}

// Both ticks are absolute counts, not lengths: 0.2 s at 60 ticks a second is 12 ticks, so a start
// at tick 7 expects 19.
struct WaitCase {
    float seconds;
    float frameTime;
    std::int64_t startTick;
    std::int64_t expectedTick;
};

class WaitSecondsTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitSecondsTest, ResumesAtTheFirstTickWhenTheTimeHasPassed) {
    const WaitCase c = GetParam();
    // The frame time has to be set before ticking to the start, since the start tick and the wait
    // are measured on the same clock.
    Time::Reset(c.frameTime);
    TickTo(c.startTick);
    std::int64_t resumedAt = -1;
    host.StartRoutine(RecordResumeTick(c.seconds, &resumedAt));
    // Stops one tick short, so that the two checks pin the resume from both sides: not yet here,
    // and exactly at the next tick.
    TickTo(c.expectedTick - 1);
    EXPECT_EQ(resumedAt, -1) << "resumed early";
    scene.Tick();
    EXPECT_EQ(resumedAt, c.expectedTick);
}

// A wait rounds up to whole ticks and costs at least one: 0.025 s is 1.5 ticks and takes 2, while
// 0 and -1 take 1. The last case starts at tick 3000 and adds 600, so an error that grows with
// elapsed time would show.
INSTANTIATE_TEST_SUITE_P(Ticks, WaitSecondsTest,
                         ::testing::Values(WaitCase{0.2f, 1 / 60.0f, 0, 12},      //
                                           WaitCase{0.2f, 1 / 60.0f, 7, 19},      //
                                           WaitCase{1.0f, 1 / 60.0f, 0, 60},      //
                                           WaitCase{0.5f, 1 / 50.0f, 3, 28},      // float ticks sum short of 0.5
                                           WaitCase{0.025f, 1 / 60.0f, 0, 2},     // a tick and a half
                                           WaitCase{0.01f, 1 / 60.0f, 0, 1},      // under a tick
                                           WaitCase{0.0f, 1 / 60.0f, 5, 6},       // zero still yields a tick
                                           WaitCase{-1.0f, 1 / 60.0f, 0, 1},      //
                                           WaitCase{10.0f, 1 / 60.0f, 3000, 3600}));

Routine Child(Trace* trace, int waits) {
    trace->push_back("child start");
    for (int i = 0; i < waits; ++i) co_await NextFrame{};
    trace->push_back("child end");
}

Routine Parent(Trace* trace, int childWaits) {
    trace->push_back("parent start");
    // Awaiting the Routine itself makes it part of this one, unlike awaiting a RoutineHandle,
    // which only waits for an independent routine.
    co_await Child(trace, childWaits);
    trace->push_back("parent after child");
    co_await NextFrame{};
    trace->push_back("parent end");
}

// A child with no waits never suspends, so control returns to the parent within StartRoutine, and
// the parent stops only at its own NextFrame.
TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndParentGoesOnInTheSameCallWhenItNeverWaits) {
    host.StartRoutine(Parent(&trace, 0));
    EXPECT_THAT(trace, ElementsAre("parent start", "child start", "child end", "parent after child"));
}

TEST_F(RoutineTest, ParentResumesInTheTickTheNestedRoutineEnds) {
    host.StartRoutine(Parent(&trace, 2));
    EXPECT_THAT(trace, ElementsAre("parent start", "child start"));
    // The first tick only moves the child from its first wait to its second. The next one ends it,
    // and the parent goes on without losing a tick.
    EXPECT_EQ(TickAndTrace(), "");
    EXPECT_EQ(TickAndTrace(), "child end parent after child");
    EXPECT_EQ(TickAndTrace(), "parent end");
}

// The flag belongs to the inner frame, so it shows whether a stop of the outer routine reaches
// down the chain.
Routine RunsNested(Trace* trace, bool* childDestroyed) { co_await Forever(trace, "nested", childDestroyed); }

Routine WaitsFor(Trace* trace, RoutineHandle other) {
    co_await other;
    trace->push_back("waiter resumed");
}

TEST_F(RoutineTest, StopEndsWhatItRunsNestedButNotWhatItWaitsForByHandle) {
    bool* nestedDestroyed = NewFlag();
    const RoutineHandle outer = host.StartRoutine(RunsNested(&trace, nestedDestroyed));
    bool* independentDestroyed = NewFlag();
    const RoutineHandle independent = host.StartRoutine(Forever(&trace, "independent", independentDestroyed));
    const RoutineHandle waiter = host.StartRoutine(WaitsFor(&trace, independent));
    EXPECT_EQ(TickAndTrace(), "nested independent");

    host.StopRoutine(outer);
    host.StopRoutine(waiter);
    // Checked with no tick in between: a stop frees the frames at once rather than in the next
    // step.
    EXPECT_TRUE(*nestedDestroyed);
    EXPECT_FALSE(*independentDestroyed);
    EXPECT_FALSE(outer.IsRunning());
    EXPECT_FALSE(waiter.IsRunning());
    EXPECT_TRUE(independent.IsRunning());
    EXPECT_EQ(TickAndTrace(), "independent");
}

TEST_F(RoutineTest, AwaitingAHandleResumesWhenThatRoutineEnds) {
    const RoutineHandle shortOne = host.StartRoutine(Steps(&trace, "s", 2));
    host.StartRoutine(WaitsFor(&trace, shortOne));
    trace.clear();
    EXPECT_EQ(TickAndTrace(), "s1");
    // The waiter comes after the ended routine in start order, so it goes on in the same step.
    EXPECT_EQ(TickAndTrace(), "s end waiter resumed");

    trace.clear();
    host.StartRoutine(WaitsFor(&trace, shortOne));  // already ended: no wait at all
    EXPECT_THAT(trace, ElementsAre("waiter resumed"));
}

// A plain function pointer is enough because the lambdas in the table capture nothing. The name
// becomes part of the test's name.
struct EndCase {
    const char* name;
    void (*end)(Scene&, SceneObject& parent, SceneObject& child);
};

class RoutineEndTest : public RoutineTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RoutineEndTest, ObjectDestroyedOrDeactivatedEndsItsRoutinesAtOnce) {
    SceneObject& child = scene.CreateObject("Child", &object);
    Host& childHost = child.AddComponent<Host>();
    bool* destroyed = NewFlag();
    const RoutineHandle handle = childHost.StartRoutine(Forever(&trace, "r", destroyed));

    GetParam().end(scene, object, child);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(*destroyed);
    // Before the tick: a destroyed child's memory lasts until step 7 of it.
    child.SetActive(true);
    // Both objects are made active whichever way the case ended the routine, as either one being
    // inactive could hide a routine that still exists.
    object.SetActive(true);
    EXPECT_EQ(TickAndTrace(), "") << "an ended routine does not come back";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoutineEndTest,
    ::testing::Values(EndCase{"DestroyObject", [](Scene& s, SceneObject&, SceneObject& c) { s.Destroy(c); }},
                      EndCase{"DestroyParent", [](Scene& s, SceneObject& p, SceneObject&) { s.Destroy(p); }},
                      EndCase{"DeactivateObject", [](Scene&, SceneObject&, SceneObject& c) { c.SetActive(false); }},
                      EndCase{"DeactivateParent", [](Scene&, SceneObject& p, SceneObject&) { p.SetActive(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Disabling the component is not deactivating its object: the latter ends routines, the former
// leaves them running.
TEST_F(RoutineTest, RoutinesGoOnWhileTheirComponentIsDisabled) {
    host.StartRoutine(Steps(&trace, "a", 3));
    host.SetEnabled(false);
    EXPECT_EQ(TickAndTrace(), "a1");
    EXPECT_EQ(TickAndTrace(), "a2");
}

// Takes a pointer to its handle because the handle exists only once StartRoutine has returned. The
// wait before its first use gives the caller time to store it.
Routine StopsItself(Trace* trace, Host* host, RoutineHandle* self, bool* destroyed) {
    FrameGuard guard{destroyed};
    co_await NextFrame{};
    host->StopRoutine(*self);
    trace->push_back("runs on until it suspends");
    // This child would not suspend by itself, yet even its "child start" must be missing from the
    // trace: the await is where the stop takes effect.
    co_await Child(trace, 0);  // a stopped routine starts nothing more
    trace->push_back("never");
}

TEST_F(RoutineTest, StoppingItselfEndsItAtItsNextSuspension) {
    bool* destroyed = NewFlag();
    RoutineHandle self;
    self = host.StartRoutine(StopsItself(&trace, &host, &self, destroyed));
    EXPECT_EQ(TickAndTrace(), "runs on until it suspends");
    EXPECT_TRUE(*destroyed);
    EXPECT_FALSE(self.IsRunning());
}

// Still reads the host after destroying its object, which works because the object's memory and
// this frame both last beyond the Destroy call.
Routine DestroysItsObject(Trace* trace, Host* host, bool* destroyed) {
    FrameGuard guard{destroyed};
    co_await NextFrame{};
    host->GetScene().Destroy(host->Object());
    trace->push_back(host->Object().IsDestroyed() ? "destroyed" : "alive");
    co_await NextFrame{};
    trace->push_back("never");
}

TEST_F(RoutineTest, DestroyingItsOwnObjectFromInsideIsSafe) {
    bool* destroyed = NewFlag();
    host.StartRoutine(DestroysItsObject(&trace, &host, destroyed));
    EXPECT_EQ(TickAndTrace(), "destroyed");
    EXPECT_TRUE(*destroyed);
    EXPECT_EQ(TickAndTrace(), "");
}

// Stops itself while StartRoutine is still on the call stack, before any handle has reached the
// caller.
Routine StopsAllInFirstStep(Trace* trace, Host* host) {
    host->StopAllRoutines();
    trace->push_back("first step");
    co_await NextFrame{};
    trace->push_back("never");
}

TEST_F(RoutineTest, StopAllFromTheFirstStepEndsItBeforeStartReturns) {
    const RoutineHandle handle = host.StartRoutine(StopsAllInFirstStep(&trace, &host));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(TickAndTrace(), "");
}

// The new routine takes its first step inside the nested StartRoutine call, so "late0" comes
// before "starter end".
Routine StartsAnother(Trace* trace, Host* host) {
    co_await NextFrame{};
    host->StartRoutine(Steps(trace, "late", 2));
    trace->push_back("starter end");
}

TEST_F(RoutineTest, ResumeInStartOrderAndARoutineStartedDuringTheStepWaitsForTheNextTick) {
    bool* unused = NewFlag();
    host.StartRoutine(Forever(&trace, "A", unused));
    const RoutineHandle b = host.StartRoutine(Forever(&trace, "B", unused));
    host.StartRoutine(StartsAnother(&trace, &host));
    host.StartRoutine(Forever(&trace, "C", unused));
    EXPECT_EQ(TickAndTrace(), "A B late0 starter end C");
    // "late" was started ahead of C's turn in the previous tick but now resumes after C, because
    // order follows the start and C was started earlier.
    EXPECT_EQ(TickAndTrace(), "A B C late1");

    host.StopRoutine(b);
    host.StartRoutine(Forever(&trace, "D", unused));  // may reuse B's slot, but goes last
    EXPECT_EQ(TickAndTrace(), "A C late end D");
}

// The first routine ends within its start call, so its place is free when the second starts. Only
// the handles' own identity can then keep the two apart.
TEST_F(RoutineTest, AHandleToAnEndedRoutineNeverNamesALaterOne) {
    const RoutineHandle first = host.StartRoutine(Steps(&trace, "a", 0));
    EXPECT_FALSE(first.IsRunning());
    const RoutineHandle second = host.StartRoutine(Steps(&trace, "b", 1));
    EXPECT_TRUE(second.IsRunning());
    EXPECT_NE(first, second);
    host.StopRoutine(first);  // a stale handle stops nothing
    EXPECT_TRUE(second.IsRunning());
    EXPECT_FALSE(RoutineHandle{}.IsRunning());
}

Routine Throws(Trace* trace) {
    co_await NextFrame{};
    throw std::runtime_error("the lantern went out");
    trace->push_back("never");
}

// The nested error comes out of the co_await and is handled here, so it must not reach the log.
Routine CatchesNested(Trace* trace) {
    try {
        co_await Throws(trace);
    } catch (const std::runtime_error& e) {
        trace->push_back(std::string("caught ") + e.what());
    }
}

TEST_F(RoutineTest, AnErrorEndsOnlyThatRoutineAndGoesToTheLog) {
    bool* unused = NewFlag();
    const RoutineHandle faulty = host.StartRoutine(Throws(&trace));
    host.StartRoutine(Forever(&trace, "other", unused));
    host.StartRoutine(CatchesNested(&trace));
    EXPECT_EQ(TickAndTrace(), "other caught the lantern went out");
    EXPECT_FALSE(faulty.IsRunning());
    // Two routines threw, but only the one that nobody caught is logged.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], HasSubstr("the lantern went out"));
    EXPECT_EQ(TickAndTrace(), "other");
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
    object.SetActive(false);
    const RoutineHandle handle = host.StartRoutine(Steps(&trace, "a", 1));
    EXPECT_FALSE(handle.IsRunning());
    // Not even the first step ran, though that normally happens inside StartRoutine.
    EXPECT_TRUE(trace.empty());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], HasSubstr("Host"));
}

}  // namespace
}  // namespace engine
