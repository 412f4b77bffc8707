// Animator: hashed parameters, transitions in order, triggers held until used, frames at fps.
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <array>

namespace engine {
namespace {

// Builds one character with a SpriteRenderer and an Animator of three states, and drives it purely
// by ticking the scene. A test sets parameters between ticks; the next tick evaluates the
// transitions and puts a frame's sprite on the renderer. The outcome is read back as the state's
// name and the index of the sprite shown. Time is fixed at 60 ticks a second, which makes every
// expected frame a matter of counting ticks.
class AnimatorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset(1.0f / 60.0f);
        SceneObject& object = scene.CreateObject("Character");
        renderer = &object.AddComponent<SpriteRenderer>();
        animator = &object.AddComponent<Animator>();
        // Idle: 2 frames at 12 fps (5 ticks each); Run: 2 looping frames; Jump: 3 frames, once, at 60 fps.
        animator->states = {{"Idle", {&sprites[0], &sprites[1]}, 12.0f, true},
                            {"Run", {&sprites[2], &sprites[3]}, 12.0f, true},
                            {"Jump", {&sprites[4], &sprites[5], &sprites[6]}, 60.0f, false}};
        animator->transitions = {
            {"Idle", "Run", {{"IsRunning", "bool", true}}},
            {"Run", "Idle", {{"IsRunning", "bool", false}}},
            {"Idle", "Jump", {{"Jump", "trigger", true}}},
            {"Jump", "Idle", {{"Grounded", "bool", true}}},
        };
        animator->defaultState = "Idle";
    }
    void TearDown() override { Time::Reset(); }

    // Sprites are told apart by address, since all are default-made. The index gives both state
    // and frame: 0-1 Idle, 2-3 Run, 4-6 Jump, and -1 when the renderer shows none of them.
    int Shown() const {
        for (std::size_t i = 0; i < sprites.size(); ++i)
            if (renderer->sprite == &sprites[i]) return static_cast<int>(i);
        return -1;
    }

    const int isRunning = Animator::StringToHash("IsRunning");
    const int jump = Animator::StringToHash("Jump");
    const int grounded = Animator::StringToHash("Grounded");
    // Declared before the scene and so destroyed after it: the states and the renderer hold
    // pointers into this array.
    std::array<Sprite, 7> sprites{};
    Scene scene;
    SpriteRenderer* renderer = nullptr;
    Animator* animator = nullptr;
};

TEST(AnimatorHash, IsStableAndDistinguishesNames) {
    EXPECT_EQ(Animator::StringToHash("IsFlying"), Animator::StringToHash(std::string("IsFlying")));
    EXPECT_NE(Animator::StringToHash("IsFlying"), Animator::StringToHash("IsFlyinG"));
    // The constant is above the largest 32-bit int, so the cast wraps it to a negative number.
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));  // FNV-1a offset basis
}

TEST_F(AnimatorFixture, FramesAdvanceAtTheStateFps) {
    std::vector<int> shown;
    // Four frames of five ticks plus one more, so the wrap back to frame 0 is seen twice.
    for (int tick = 0; tick < 21; ++tick) {
        scene.Tick();
        shown.push_back(Shown());
    }
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    const std::vector<int> expected{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0};
    EXPECT_EQ(shown, expected);
}

TEST_F(AnimatorFixture, BoolTransitionsBothWaysAndEnteringRestartsTheFrames) {
    // Ticks 1-5 show sprite 0 and 6-7 show sprite 1, so Idle is in its second frame when it is
    // left; Run must still begin at its first, sprite 2.
    for (int tick = 0; tick < 7; ++tick) scene.Tick();
    ASSERT_EQ(Shown(), 1);
    animator->SetBool(isRunning, true);
    EXPECT_TRUE(animator->GetBool(isRunning));
    scene.Tick();
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    EXPECT_EQ(Shown(), 2);
    // The entering tick was the first of sprite 2's five, so four of these still show it and the
    // fifth moves to sprite 3.
    for (int tick = 0; tick < 5; ++tick) scene.Tick();
    EXPECT_EQ(Shown(), 3);
    animator->SetBool(isRunning, false);
    scene.Tick();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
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
    // With Grounded false, Jump has no way back to Idle, so a trigger left over would show as Jump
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
    scene.Tick();
    // The trigger is already pending, yet this tick stops at Idle: one tick takes one transition,
    // and Jump follows on the next.
    ASSERT_EQ(animator->CurrentStateName(), "Idle");
    scene.Tick();
    EXPECT_EQ(animator->CurrentStateName(), "Jump");

    animator->SetBool(grounded, true);
    scene.Tick();
    animator->SetBool(grounded, false);
    animator->SetTrigger(jump);
    // Idle could use the trigger on the very next tick, so only the reset keeps it from jumping.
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
    // At 60 fps each tick is a frame and the entering tick shows the first; a looping state would
    // return to 4 on the fourth tick.
    EXPECT_EQ(shown, (std::vector<int>{4, 5, 6, 6, 6, 6}));
}

TEST_F(AnimatorFixture, AnyStateTransitionFiresFromEveryStateButDoesNotRestartItself) {
    animator->transitions.insert(animator->transitions.begin(),
                                 AnimatorTransition{"Any", "Jump", {{"Grounded", "bool", false}}});
    animator->SetBool(grounded, false);
    scene.Tick();
    ASSERT_EQ(animator->CurrentStateName(), "Jump");
    // The condition stays true on these ticks too. Entry showed sprite 4, so they show 5, 6, 6;
    // restarting each time would leave it at 4.
    for (int tick = 0; tick < 3; ++tick) scene.Tick();
    EXPECT_EQ(Shown(), 6) << "the Any transition restarted the state it had entered";
}

}  // namespace
}  // namespace engine
