// Animator: hashed parameters, transitions in order, triggers held until used, frames at fps,
// transitions that wait for a state's frames to have played through, and the scene data checks.
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentCatalogue.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

// One object carries an Animator and the SpriteRenderer it draws through. Tests set parameters,
// tick the scene and read back the state name and the sprite on show, so both the choice of state
// and the frame timing are checked from outside.
class AnimatorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed step of 1/60 s makes frame lengths countable in ticks: at 12 fps a frame lasts
        // 60 / 12 = 5 ticks, at 60 fps one tick.
        Time::Reset(1.0f / 60.0f);
        SceneObject& object = scene.CreateObject("Character");
        renderer = &object.AddComponent<SpriteRenderer>();
        animator = &object.AddComponent<Animator>();
        // Idle: 2 frames at 12 fps (5 ticks each); Run: 2 looping frames; Jump: 3 frames, once, at 60 fps.
        animator->states = {{"Idle", {&sprites[0], &sprites[1]}, 12.0f, true},
                            {"Run", {&sprites[2], &sprites[3]}, 12.0f, true},
                            {"Jump", {&sprites[4], &sprites[5], &sprites[6]}, 60.0f, false}};
        // The list order matters, since transitions are tried in order. Run has no transition on
        // the Jump trigger, which the test of a waiting trigger relies on, and Jump may leave for
        // Idle before its three frames are over.
        animator->transitions = {
            {"Idle", "Run", {{"IsRunning", "bool", true}}},
            {"Run", "Idle", {{"IsRunning", "bool", false}}},
            {"Idle", "Jump", {{"Jump", "trigger", true}}},
            {"Jump", "Idle", {{"Grounded", "bool", true}}},
        };
        // Nothing is entered by hand: the first Tick enters this state and shows its frame 0.
        animator->defaultState = "Idle";
    }
    // Time is static, so the step set in SetUp would otherwise outlive the test.
    void TearDown() override { Time::Reset(); }

    // The sprites are all default-built and alike, so the address is what tells them apart. Gives
    // the index into the array, or -1 when the renderer shows none of them.
    int Shown() const {
        for (std::size_t i = 0; i < sprites.size(); ++i)
            if (renderer->sprite == &sprites[i]) return static_cast<int>(i);
        return -1;
    }

    // Parameters are set by hash but named by string in the transitions, so both sides have to
    // hash the same text.
    const int isRunning = Animator::StringToHash("IsRunning");
    const int jump = Animator::StringToHash("Jump");
    const int grounded = Animator::StringToHash("Grounded");
    // Declared before the scene so that it is destroyed after it: the states in the animator point
    // into this array.
    std::array<Sprite, 12> sprites{};
    Scene scene;
    SpriteRenderer* renderer = nullptr;
    Animator* animator = nullptr;
};

TEST(AnimatorHash, IsStableAndDistinguishesNames) {
    EXPECT_EQ(Animator::StringToHash("IsFlying"), Animator::StringToHash(std::string("IsFlying")));
    EXPECT_NE(Animator::StringToHash("IsFlying"), Animator::StringToHash("IsFlyinG"));
    // With no characters to mix in, the starting value comes back unchanged. It is above the
    // largest int, so the cast wraps it to 2166136261 - 4294967296 = -2128831035.
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));  // FNV-1a offset basis
}

TEST_F(AnimatorFixture, FramesAdvanceAtTheStateFps) {
    std::vector<int> shown;
    // 21 ticks are two full rounds of 10 and one more, so the last value shows the loop wrapping
    // to frame 0 a second time.
    for (int tick = 0; tick < 21; ++tick) {
        scene.Tick();
        shown.push_back(Shown());
    }
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    const std::vector<int> expected{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0};
    EXPECT_EQ(shown, expected);
}

TEST_F(AnimatorFixture, BoolTransitionsBothWaysAndEnteringRestartsTheFrames) {
    // Ticks 0 to 4 show frame 0, ticks 5 and 6 show frame 1. Leaving in the middle of the second
    // frame proves that Run starts at its own first frame and does not inherit the position.
    for (int tick = 0; tick < 7; ++tick) scene.Tick();
    ASSERT_EQ(Shown(), 1);
    animator->SetBool(isRunning, true);
    EXPECT_TRUE(animator->GetBool(isRunning));
    scene.Tick();
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    EXPECT_EQ(Shown(), 2);
    // The tick that entered Run counts as its tick 0, so five more reach tick 5, where the second
    // frame begins.
    for (int tick = 0; tick < 5; ++tick) scene.Tick();
    EXPECT_EQ(Shown(), 3);
    animator->SetBool(isRunning, false);
    scene.Tick();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // Idle was left on its second frame and comes back on its first.
    EXPECT_EQ(Shown(), 0);
}

TEST_F(AnimatorFixture, TriggerIsConsumedByTheTransitionThatUsesIt) {
    scene.Tick();
    animator->SetTrigger(jump);
    scene.Tick();
    ASSERT_EQ(animator->CurrentStateName(), "Jump");
    animator->SetBool(grounded, true);
    scene.Tick();
    ASSERT_EQ(animator->CurrentStateName(), "Idle");
    // Closes the way from Jump back to Idle, so a leftover trigger would show as a stay in Jump
    // after the next tick.
    animator->SetBool(grounded, false);
    scene.Tick();
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "the trigger fired twice";
}

TEST_F(AnimatorFixture, TriggerWaitsForAStateThatCanUseItUnlessReset) {
    animator->SetBool(isRunning, true);
    scene.Tick();
    ASSERT_EQ(animator->CurrentStateName(), "Run");
    animator->SetTrigger(jump);  // no transition from Run uses it
    scene.Tick();
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    animator->SetBool(isRunning, false);
    // One tick takes one transition here: this one goes from Run to Idle, and the waiting trigger
    // acts on the next.
    scene.Tick();
    ASSERT_EQ(animator->CurrentStateName(), "Idle");
    scene.Tick();
    EXPECT_EQ(animator->CurrentStateName(), "Jump");

    animator->SetBool(grounded, true);
    scene.Tick();
    animator->SetBool(grounded, false);
    animator->SetTrigger(jump);
    // Set and reset with no tick between, so no transition ever sees the trigger, though Idle
    // could have used it at once.
    animator->ResetTrigger(jump);
    scene.Tick();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorFixture, StateThatDoesNotLoopHoldsItsLastFrame) {
    scene.Tick();
    animator->SetTrigger(jump);
    std::vector<int> shown;
    for (int tick = 0; tick < 6; ++tick) {
        scene.Tick();
        shown.push_back(Shown());
    }
    // Grounded is never set here, so Jump has no way out: one tick for each frame, then sprite 6
    // for as long as it stays.
    EXPECT_EQ(shown, (std::vector<int>{4, 5, 6, 6, 6, 6}));
}

TEST_F(AnimatorFixture, AnyStateTransitionFiresFromEveryStateButDoesNotRestartItself) {
    // "Any" as the source matches whatever state is current. At the front of the list it is tried
    // first, and its condition stays true for the whole test.
    animator->transitions.insert(animator->transitions.begin(),
                                 AnimatorTransition{"Any", "Jump", {{"Grounded", "bool", false}}});
    animator->SetBool(grounded, false);
    scene.Tick();
    // The first tick both enters Idle and leaves it, so a default state whose transition already
    // holds is not shown for a tick.
    ASSERT_EQ(animator->CurrentStateName(), "Jump");
    // Entry shows sprite 4, then 5, 6 and 6 again. A transition that re-entered Jump on each tick
    // would be stuck at 4.
    for (int tick = 0; tick < 3; ++tick) scene.Tick();
    EXPECT_EQ(Shown(), 6) << "the Any transition restarted the state it had entered";
}

// The character's shape: an appearance played once that hands over to Idle or Run by a bool
// once it is over, and a fall that plays once and holds.
class AnimatorExitTimeFixture : public AnimatorFixture {
protected:
    void SetUp() override {
        // Has to run first: it creates the animator and assigns the states and transitions that
        // are extended below.
        AnimatorFixture::SetUp();
        // Appear: 2 frames at 12 fps, once: frame 7 for ticks 0-4, frame 8 for ticks 5-9.
        animator->states.push_back({"Appear", {&sprites[7], &sprites[8]}, 12.0f, false});
        // Fall: 3 frames at 12 fps, once.
        animator->states.push_back({"Fall", {&sprites[9], &sprites[10], &sprites[11]}, 12.0f, false});
        // Placed ahead of the four base transitions, so indices 0 to 3 are Any to Fall, Any to
        // Appear, Appear to Run and Appear to Idle. Tests below insert at 2 and erase at 3 and
        // depend on these positions. The trailing true is afterEnd.
        animator->transitions.insert(animator->transitions.begin(),
                                     {AnimatorTransition{"Any", "Fall", {{"Fall", "trigger", true}}},
                                      AnimatorTransition{"Any", "Appear", {{"Appear", "trigger", true}}},
                                      AnimatorTransition{"Appear", "Run", {{"IsRunning", "bool", true}}, true},
                                      AnimatorTransition{"Appear", "Idle", {{"IsRunning", "bool", false}}, true}});
    }

    // Ticks until the state changes away from `from`, at most `limit`; -1 when it never does.
    int TicksUntilLeaving(const std::string& from, int limit) {
        // Counts from 1 and includes the tick that makes the change. Called right after the
        // entering tick, which is tick 0, a state of 10 ticks gives 10.
        for (int tick = 1; tick <= limit; ++tick) {
            scene.Tick();
            if (animator->CurrentStateName() != from) return tick;
        }
        return -1;
    }

    const int appear = Animator::StringToHash("Appear");
    const int fall = Animator::StringToHash("Fall");
};

TEST_F(AnimatorExitTimeFixture, AfterEndFiresAtTheTickTheLastFrameHasBeenShownForItsDurationNotBefore) {
    struct Case {
        int frames;
        float fps;
        bool loop;
        int leavesAtTick;  // counted from the tick that entered the state
    };
    // The leaving tick is frames * 60 / fps, rounded up to a whole tick: 2 * 60 / 12 = 10, 3 * 60
    // / 6 = 30, and 1 * 60 / 8 = 7.5 becomes 8. The 30 guards against rounding that would leave a
    // tick early or late when a boundary falls exactly on a tick.
    const Case cases[] = {
        {2, 12.0f, false, 10},  // 5 ticks a frame
        {3, 60.0f, false, 3},   // one tick a frame
        {3, 6.0f, false, 30},   // frame boundaries fall exactly on ticks
        {1, 8.0f, false, 8},    // 7.5 ticks: the last frame is shown during tick 7 too
        {2, 12.0f, true, 10},   // a looping state is over after its first round
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames at " << c.fps << " fps, loop " << c.loop);
        // A new scene for each case, so its first tick is the one that enters Appear and the
        // counts start from zero.
        Scene local;
        std::array<Sprite, 3> frames{};
        SceneObject& object = local.CreateObject("Character");
        auto& shown = object.AddComponent<SpriteRenderer>();
        auto& machine = object.AddComponent<Animator>();
        std::vector<const Sprite*> appearFrames;
        for (int i = 0; i < c.frames; ++i) appearFrames.push_back(&frames[static_cast<std::size_t>(i)]);
        machine.states = {{"Appear", appearFrames, c.fps, c.loop}, {"Run", {&sprites[2]}, 12.0f, true}};
        // No conditions at all: the end of the frames is the one thing that holds this transition
        // back.
        machine.transitions = {{"Appear", "Run", {}, true}};
        machine.defaultState = "Appear";
        int lastFrame = -1;
        // Ticks 0 to leavesAtTick - 1 must all still be in Appear; the single Tick after the loop
        // must leave it. Together they pin the change to one exact tick.
        for (int tick = 0; tick < c.leavesAtTick; ++tick) {
            local.Tick();
            ASSERT_EQ(machine.CurrentStateName(), "Appear") << "left at tick " << tick;
            // Subtracting the start of the array turns the shown sprite into its frame index. This
            // is valid while Appear is current, as the sprite of Run lies outside this array.
            lastFrame = static_cast<int>(shown.sprite - frames.data());
        }
        EXPECT_EQ(lastFrame, c.frames - 1) << "the last frame was shown before leaving";
        local.Tick();
        EXPECT_EQ(machine.CurrentStateName(), "Run");
        EXPECT_EQ(shown.sprite, &sprites[2]);
    }
}

TEST_F(AnimatorExitTimeFixture, AfterEndWithABoolGoesWhereTheBoolSaysOnceTheFramesHavePlayed) {
    // The bool holds from the start: the state still plays to its end first.
    animator->SetBool(isRunning, true);
    scene.Tick();  // Idle leaves for Run at once; the appearance starts from there
    animator->SetTrigger(appear);
    scene.Tick();
    ASSERT_EQ(animator->CurrentStateName(), "Appear");
    EXPECT_EQ(Shown(), 7);
    EXPECT_EQ(TicksUntilLeaving("Appear", 100), 10);
    EXPECT_EQ(animator->CurrentStateName(), "Run");

    // The bool says Idle when the frames have played: the other transition of the end is taken.
    animator->SetBool(isRunning, false);
    // The appearance ended in Run, so this tick takes the plain transition back to Idle before the
    // trigger is set again.
    scene.Tick();
    ASSERT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetTrigger(appear);
    scene.Tick();
    EXPECT_EQ(TicksUntilLeaving("Appear", 100), 10);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");

    // Neither bool value fits: the state holds its last frame until one does, then leaves at once.
    animator->transitions.erase(animator->transitions.begin() + 3);  // Appear -> Idle
    animator->SetTrigger(appear);
    scene.Tick();
    ASSERT_EQ(animator->CurrentStateName(), "Appear");
    // Three times the length of the state. IsRunning is false and the transition for false was
    // erased, so Appear is over but has nowhere to go.
    for (int tick = 0; tick < 30; ++tick) scene.Tick();
    EXPECT_EQ(animator->CurrentStateName(), "Appear");
    EXPECT_EQ(Shown(), 8);
    animator->SetBool(isRunning, true);
    // The end stays reached once the frames have played, so the bool alone decides now and no
    // further round is waited for.
    scene.Tick();
    EXPECT_EQ(animator->CurrentStateName(), "Run");
}

TEST_F(AnimatorExitTimeFixture, TriggerWaitingForTheEndIsKeptUntilItsTransitionFiresThenConsumed) {
    // Index 2 puts this ahead of Appear to Idle, which could also fire at the end because
    // IsRunning is false. After it in the list, the trigger would lose to Idle at tick 10.
    animator->transitions.insert(animator->transitions.begin() + 2,
                                 AnimatorTransition{"Appear", "Jump", {{"Jump", "trigger", true}}, true});
    scene.Tick();
    animator->SetTrigger(appear);
    scene.Tick();
    ASSERT_EQ(animator->CurrentStateName(), "Appear");
    // On each of the next nine ticks the trigger is set but the end is not reached. A check that
    // used up the trigger before looking at the end would lose it here.
    animator->SetTrigger(jump);  // during the appearance: waits for its end
    EXPECT_EQ(TicksUntilLeaving("Appear", 100), 10);
    EXPECT_EQ(animator->CurrentStateName(), "Jump") << "the trigger was lost before its transition could fire";

    animator->SetBool(grounded, true);
    scene.Tick();
    ASSERT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetBool(grounded, false);
    // Idle has its own transition on the Jump trigger, so staying in Idle shows that leaving
    // Appear spent it.
    scene.Tick();
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "the trigger was not consumed when its transition fired";
}

TEST_F(AnimatorExitTimeFixture, OneShotStateHoldsItsLastFrameUntilATriggerBringsItBack) {
    animator->SetBool(isRunning, true);
    scene.Tick();
    animator->SetTrigger(fall);
    std::vector<int> shown;
    // Three frames of 5 ticks fill 15 ticks; the sixteenth is the first on which a wrong loop
    // would show sprite 9 again.
    for (int tick = 0; tick < 16; ++tick) {
        scene.Tick();
        shown.push_back(Shown());
    }
    EXPECT_EQ(shown, (std::vector<int>{9, 9, 9, 9, 9, 10, 10, 10, 10, 10, 11, 11, 11, 11, 11, 11}));
    // Ten more seconds of ticks. IsRunning is still true, but no transition starts from Fall, so
    // only an "Any" trigger can end it.
    for (int tick = 0; tick < 600; ++tick) scene.Tick();
    EXPECT_EQ(animator->CurrentStateName(), "Fall");
    EXPECT_EQ(Shown(), 11) << "a one-shot state started over";

    animator->SetTrigger(appear);  // a new game
    scene.Tick();
    EXPECT_EQ(animator->CurrentStateName(), "Appear");
    EXPECT_EQ(Shown(), 7);
    // IsRunning was never cleared, so the appearance hands over to Run, again after its full 10
    // ticks.
    EXPECT_EQ(TicksUntilLeaving("Appear", 100), 10);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
}

// Animator scene data: what the character's machine reads, and every broken machine stopping the
// load at the field that is wrong.
class AnimatorSceneData : public ::testing::Test {
protected:
    void SetUp() override {
        // The asset root is static state, so the old one is kept here for TearDown to put back.
        m_previousRoot = Assets::Root();
        Assets::Clear();
        // An output stream creates a file but not its folders, so these have to exist before Load
        // writes the scene.
        std::filesystem::create_directories(m_folder / "assets" / "scenes");
        Assets::SetRoot((m_folder / "assets").string());
        RegisterEngineComponents(catalogue);
    }
    void TearDown() override {
        Assets::Clear();
        Assets::SetRoot(m_previousRoot);
    }

    // Loads a scene of one object whose one component is this animator; returns the error or "".
    std::string Load(Scene& scene, const std::string& animatorFields) {
        // The fields are pasted in as bare JSON members after "type", so callers pass them without
        // outer braces. The stream is a temporary, closed at the end of this statement, so the
        // file is complete before LoadScene opens it.
        std::ofstream(m_folder / "assets" / "scenes" / "anim.json", std::ios::binary)
            << R"({"objects": [{"name": "Character", "components": [{"type": "Animator", )" << animatorFields << "}]}]}";
        try {
            LoadScene(scene, "scenes/anim.json", catalogue);
        } catch (const SceneDataError& error) {
            // Only data errors become text to compare. Another kind of exception escapes and fails
            // the test.
            return error.what();
        }
        return "";
    }

    ComponentCatalogue catalogue;

private:
    murk::testing::TempFolder m_folder{"murk-animator"};
    std::string m_previousRoot;
};

TEST_F(AnimatorSceneData, ReadsAfterEndBesidesTheConditions) {
    Scene scene;
    // The states give no frames and no fps, and the second transition has no "from", so this also
    // shows that those fields may be left out.
    ASSERT_EQ(Load(scene, R"("states": [{"name": "Appear", "loop": false}, {"name": "Run"}],
        "transitions": [{"from": "Appear", "to": "Run", "afterEnd": true,
                         "conditions": [{"param": "HasStarted", "kind": "bool", "value": true}]},
                        {"to": "Appear", "conditions": [{"param": "Spawn", "kind": "trigger"}]}],
        "defaultState": "Appear")"),
              "");
    const auto* animator = scene.Find("Character")->GetComponent<Animator>();
    ASSERT_EQ(animator->transitions.size(), 2u);
    EXPECT_TRUE(animator->transitions[0].afterEnd);
    EXPECT_EQ(animator->transitions[0].conditions.size(), 1u);
    EXPECT_FALSE(animator->transitions[1].afterEnd) << "a transition waits for no end unless it says so";
    // A transition without "from" loads as one that can start from whatever state is current.
    EXPECT_EQ(animator->transitions[1].from, "Any");
}

TEST_F(AnimatorSceneData, BrokenMachinesStopTheLoadAtTheFieldThatIsWrong) {
    struct Case {
        const char* fields;
        const char* message;
    };
    // Every expected message starts with the scene file and the path of the component inside it;
    // each case adds the rest of the path and the reason. The path begins at the assets folder, so
    // the temporary folder's name does not enter the comparison.
    const std::string at = "assets/scenes/anim.json: /objects/0/components/0";
    // The case from "Jump" lists its transitions before its states and still gets the full list of
    // names, so state names are checked after both have been read, whatever their order in the
    // file.
    const Case cases[] = {
        {R"("states": [{"name": "Run"}], "transitions": [{"to": "Run", "afterEnd": 1}])",
         "/transitions/0/afterEnd: expected true or false, found a number"},
        {R"("states": [{"name": "Run"}], "transitions": [{"to": "Runn"}])",
         "/transitions/0/to: no state \"Runn\" in this animator (its states: Run)"},
        {R"("transitions": [{"from": "Jump", "to": "Run"}], "states": [{"name": "Idle"}, {"name": "Run"}])",
         "/transitions/0/from: no state \"Jump\" in this animator (its states: Idle, Run)"},
        {R"("states": [{"name": "Run"}], "transitions": [{"conditions": []}])",
         "/transitions/0: a transition needs its \"to\""},
        {R"("states": [{"name": "Run"}], "defaultState": "Idle")",
         "/defaultState: no state \"Idle\" in this animator (its states: Run)"},
        {R"("states": [{"name": "Run"}, {"name": "Jump"}, {"name": "Run"}])",
         "/states/2/name: a second state named \"Run\" (it is state 0 too)"},
        {R"("states": [{"frames": []}])", "/states/0: a state needs its \"name\""},
        {R"("states": [{"name": "Run", "fps": 0}])",
         "/states/0/fps: expected a positive number of frames per second, found 0"},
        {R"("states": [{"name": "Run"}], "transitions": [{"to": "Run", "conditions": [{"param": "Die", "kind": "trig"}]}])",
         "/transitions/0/conditions/0/kind: unknown condition kind \"trig\" (its kinds: bool, trigger)"},
        {R"("states": [{"name": "Run"}], "transitions": [{"to": "Run", "conditions": [{"kind": "bool"}]}])",
         "/transitions/0/conditions/0: a condition needs its \"param\""},
        {R"("states": [{"name": "Run"}], "transitions": [{"to": "Run", "exitTime": 1.0}])",
         "/transitions/0/exitTime: unknown field \"exitTime\" of AnimatorTransition (its fields: from, to, conditions, "
         "afterEnd)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Scene scene;
        // The whole text is compared, so rewording a message, or adding a field to
        // AnimatorTransition, means changing the cases here as well.
        EXPECT_EQ(Load(scene, c.fields), at + c.message);
        EXPECT_TRUE(scene.Roots().empty()) << "a broken animator leaves the scene as it was";
    }
}

}  // namespace
}  // namespace engine
