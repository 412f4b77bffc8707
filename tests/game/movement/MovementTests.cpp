// The movement parts on their own: facing, the lateral movement's velocity and wall rules, the
// jump's edges, and the character's Play and Die, on the test stage.
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider2D.h"
#include "game/helpers/TransformHelper.h"
#include "tests/game/fakes/TestStage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace murk::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The length of one stage step, used to work out how far the character runs in a single tick.
constexpr float OneTick = 1.0f / 60.0f;

// The size comes from the scale and the side from the sign: -1.5 with sign 7 gives 1.5, 2 with
// -100 gives -2, and a sign of 0 counts as positive.
struct FlipCase {
    float scaleX;
    int sign;
    float expected;
};

class FlipTest : public ::testing::TestWithParam<FlipCase> {};

TEST_P(FlipTest, OnlyTheSignOfTheSignCountsAndTheMagnitudeIsKept) {
    engine::Scene scene;
    engine::Transform& transform = scene.CreateObject("Element").GetTransform();
    transform.SetLocalScale({GetParam().scaleX, 0.5f, 2.0f});
    TransformHelper::FlipXScaleBySign(transform, GetParam().sign);
    EXPECT_EQ(transform.LocalScale().x, GetParam().expected);
    EXPECT_EQ(transform.LocalScale().y, 0.5f);
    EXPECT_EQ(transform.LocalScale().z, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Facings, FlipTest,
                         ::testing::Values(FlipCase{1.0f, 0, 1.0f}, FlipCase{-1.0f, 0, 1.0f}, FlipCase{-1.0f, -1, -1.0f},
                                           FlipCase{1.5f, -1, -1.5f}, FlipCase{-1.5f, 7, 1.5f},
                                           FlipCase{2.0f, -100, -2.0f}));

// Works on the stage's own character and records each direction its movement announces.
class MovementTest : public StageTest {
protected:
    // Subscribes before the test body runs, so turns also holds what the first call announces.
    MovementTest() {
        (void)movement->OnChangedDirectionEvent().Subscribe([this](Direction d) { turns.push_back(d); });
    }
    // A bare element beside the character: a body, a box and the component under test.
    template <typename T>
    T& Element(engine::Vec2 at) {
        engine::SceneObject& object = scene.CreateObject("Element");
        object.GetTransform().SetPosition({at.x, at.y, 0.0f});
        object.AddComponent<engine::Body2D>().kinematic = true;
        object.AddComponent<engine::BoxCollider>().size = {0.5f, 0.5f};
        // Added last, because a LateralMovement needs a Body2D on its object.
        return object.AddComponent<T>();
    }
    engine::Vec2 Velocity() const { return body->Velocity(); }
    // Negative while the character faces left, as facing is kept in the sign of the x scale.
    float FacingX() const { return characterObject->GetTransform().LocalScale().x; }

    std::vector<Direction> turns;
};

// The opposite of None is None, so the velocity stays at zero, yet listeners are still told.
TEST_F(MovementTest, ATurnWithoutADirectionStaysStillAndIsStillAnnounced) {
    EXPECT_EQ(movement->CurrentDirection(), Direction::None);
    movement->ChangeDirection();
    EXPECT_THAT(turns, ElementsAre(Direction::None));
    EXPECT_EQ(Velocity().x, 0.0f);
}

// Follows one body through the calls that write its velocity and those that leave it alone; each
// block starts from the state the previous one left.
TEST_F(MovementTest, VelocityIsWrittenOnlyOnAChangeAndKeepsTheVerticalSpeed) {
    movement->InitializeMovement(Direction::Right);
    EXPECT_EQ(Velocity().x, 5.0f);

    // Stopped in place: the same direction again writes nothing, a speed write sets it going.
    movement->Stop();
    // Stop left the direction at Right, so neither call sees a change and the body stays at rest.
    movement->InitializeMovement(Direction::Right);
    movement->SetCurrentDirection(Direction::Right);
    EXPECT_EQ(Velocity().x, 0.0f);
    // A vertical speed is set first, to show that the speed write below changes x and keeps y.
    body->SetVelocity({0.0f, 2.0f});
    movement->ResetSpeedToStartingAbsoluteSpeed();
    EXPECT_EQ(Velocity().x, 5.0f);
    EXPECT_EQ(Velocity().y, 2.0f);

    movement->Stop();
    EXPECT_EQ(Velocity().y, 0.0f) << "a stop freezes both";
    // The size of the value is taken and the direction gives the side: -2 while heading right runs
    // at +2.
    movement->SetCustomAbsoluteSpeed(-2.0f);
    EXPECT_EQ(Velocity().x, 2.0f);
    EXPECT_EQ(movement->CurrentAbsoluteSpeed(), 2.0f);

    movement->Stop();
    // The direction and the speed of 2 both outlive the stop, so the turn alone gets the body
    // moving again, at -2.
    movement->ChangeDirection();
    EXPECT_EQ(Velocity().x, -2.0f);
    EXPECT_LT(FacingX(), 0.0f);

    body->SetVelocity({-2.0f, 3.0f});
    // Unlike Stop, this keeps the vertical speed and drops the direction, and the facing returns
    // to positive.
    movement->StopMovement();
    EXPECT_EQ(Velocity().x, 0.0f);
    EXPECT_EQ(Velocity().y, 3.0f);
    EXPECT_GT(FacingX(), 0.0f);
    movement->SetCustomAbsoluteSpeed(7.0f);
    EXPECT_EQ(Velocity().x, 0.0f) << "no direction, no sideways speed";
    // Only ChangeDirection announced anything; starting, setting a direction and stopping were
    // silent.
    EXPECT_THAT(turns, ElementsAre(Direction::Left));
}

TEST_F(MovementTest, ANegativeDesignerSpeedRunsAtItsSize) {
    LateralMovement& ghost = Element<LateralMovement>({0.0f, 2.0f});
    ghost.movementSpeed = -4.0f;
    // The field was changed after the component was added, so the reset is what takes it up. It
    // uses the size 4; with the sign kept, heading left would give +4.
    ghost.ResetSpeedToStartingAbsoluteSpeed();
    ghost.InitializeMovement(Direction::Left);
    EXPECT_EQ(ghost.GetComponent<engine::Body2D>()->Velocity().x, -4.0f);
}

TEST_F(MovementTest, AnElementThatIgnoresWallsRunsThroughAndTurnsInsideThem) {
    LateralMovement& pumpkin = Element<LateralMovement>({3.5f, 2.0f});
    pumpkin.changeDirectionOnWall = false;
    std::vector<Direction> pumpkinTurns;
    (void)pumpkin.OnChangedDirectionEvent().Subscribe([&](Direction d) { pumpkinTurns.push_back(d); });
    pumpkin.InitializeMovement(Direction::Right);
    StepFor(0.2f);  // 1 unit: into the right wall
    // The wall is still tracked while it is ignored; the flag only suppresses the turn by itself,
    // and a turn asked for inside the wall goes through.
    ASSERT_TRUE(pumpkin.IsIntoWall());
    EXPECT_THAT(pumpkinTurns, IsEmpty());
    pumpkin.ChangeDirection();
    EXPECT_THAT(pumpkinTurns, ElementsAre(Direction::Left));
}

// Meeting another wall before leaving the first must not turn the character again, or it would
// head back into the wall it is leaving.
TEST_F(MovementTest, ASecondWallMetInsideTheFirstTurnsNothing) {
    character->Play(true);
    characterObject->GetTransform().SetPosition({4.5f, 0.25f, 0.0f});  // inside the right wall
    Step();
    ASSERT_THAT(turns, ElementsAre(Direction::Left));
    engine::SceneObject& second = scene.CreateObject("SecondWall");
    second.SetTag("Wall");
    second.AddComponent<engine::BoxCollider>().size = {2.0f, 2.0f};
    // Two units wide around 4.4, the new wall spans x from 3.4 to 5.4, so it covers the character
    // while it is still in the first wall.
    second.GetTransform().SetPosition({4.4f, 0.25f, 0.0f});
    Step();
    EXPECT_THAT(turns, ElementsAre(Direction::Left));
    EXPECT_EQ(movement->CurrentDirection(), Direction::Left);
}

// Jumps a bare body with no collider, so a landing is judged by the take-off height and not by
// touching ground.
class JumpTest : public StageTest {
protected:
    // The hopper is made in the initialiser list, which can use the scene because the base class
    // is already built.
    JumpTest() : hopper(Hopper()) {
        (void)hopper.OnJumpStateChanged().Subscribe([this](bool jumping) { states.push_back(jumping); });
    }
    JumpMovement& Hopper() {
        engine::SceneObject& object = scene.CreateObject("Hopper");
        object.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        object.AddComponent<engine::Body2D>().kinematic = true;
        return object.AddComponent<JumpMovement>();
    }
    engine::Body2D& HopperBody() { return *hopper.GetComponent<engine::Body2D>(); }
    float HopperY() { return hopper.GetTransform().Position().y; }
    // The cap of 300 ticks, five seconds, makes a jump that does not end fail a check instead of
    // hanging the run.
    int TicksToLand() {
        int ticks = 0;
        while (hopper.IsJumping() && ticks < 300) {
            Step();
            ++ticks;
        }
        return ticks;
    }

    JumpMovement& hopper;
    // Each announcement in order: true for a take-off, false for a landing.
    std::vector<bool> states;
};

TEST_F(JumpTest, AJumpRequestedDuringAJumpIsIgnored) {
    hopper.Jump();
    StepFor(0.3f);
    hopper.Jump();
    EXPECT_TRUE(hopper.IsJumping());
    EXPECT_THAT(states, ElementsAre(true));
    TicksToLand();
    EXPECT_THAT(states, ElementsAre(true, false));
}

// The jump may write only the vertical speed, so x is compared exactly on every tick, the landing
// one included.
TEST_F(JumpTest, TheSidewaysSpeedIsLeftAlone) {
    HopperBody().SetVelocity({1.25f, 0.0f});
    hopper.Jump();
    while (hopper.IsJumping()) {
        Step();
        EXPECT_EQ(HopperBody().Velocity().x, 1.25f);
    }
    EXPECT_EQ(HopperBody().Velocity().x, 1.25f);
}

TEST_F(JumpTest, AJumpAskedForAtTheLandingStartsAtOnceFromTheLandingHeight) {
    bool again = true;
    (void)hopper.OnJumpStateChanged().Subscribe([&](bool jumping) {
        if (!jumping && again) {
            // The jump has to be over before the landing is announced, otherwise the request below
            // would be ignored as one made during a jump.
            EXPECT_FALSE(hopper.IsJumping());
            // Cleared before the jump, so that the second landing does not start a third one.
            again = false;
            hopper.Jump();
        }
    });
    hopper.Jump();
    // Waits for the landing's entry rather than for IsJumping, which is true again by the end of
    // that tick; TicksToLand would run on through the second jump.
    for (int i = 0; i < 300 && states.size() < 2; ++i) Step();
    // Landed, and jumping again within the same tick.
    EXPECT_THAT(states, ElementsAre(true, false, true));
    EXPECT_TRUE(hopper.IsJumping());
    // Exactly the first height: the second jump starts from the corrected landing height, so
    // repeated hops do not drift.
    EXPECT_EQ(hopper.LandingQuote(), 1.0f);
    EXPECT_EQ(HopperBody().Velocity().y, 4.0f);
}

class WeakJumpTest : public JumpTest, public ::testing::WithParamInterface<float> {};

// Held for 0.2 s (12 ticks), one frame more, then the first gravity step lands it.
TEST_P(WeakJumpTest, ANonPositiveTakeOffLandsAtTheFirstGravityStepOnItsTakeOffHeight) {
    hopper.startingJumpSpeed = GetParam();
    hopper.Jump();
    EXPECT_EQ(TicksToLand(), 13);
    EXPECT_EQ(HopperY(), 1.0f);
    EXPECT_EQ(HopperBody().Velocity().y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(TakeOffs, WeakJumpTest, ::testing::Values(0.0f, -1.0f));

TEST_F(JumpTest, ALandingBelowItsTakeOffHeightIsPutBackOnIt) {
    hopper.Jump();
    StepFor(0.5f);
    // At 30 units a second a tick covers half a unit, so the body overshoots its take-off height
    // of 1 and must be set back on it exactly.
    HopperBody().SetVelocity({0.0f, -30.0f});  // something pulls it down hard
    TicksToLand();
    EXPECT_EQ(HopperY(), 1.0f);
    EXPECT_EQ(HopperBody().Velocity().y, 0.0f);
}

TEST_F(MovementTest, PlayStartsOverOrRevivesWhereItDiedAndAlwaysRunsRight) {
    // Off the start on x and z, so that a reset of either one shows.
    characterObject->GetTransform().SetPosition({1.0f, 0.25f, 3.0f});
    character->Play(true);
    EXPECT_EQ(Position().x, -3.5f);
    EXPECT_EQ(Position().y, 0.25f);
    EXPECT_EQ(Position().z, 0.0f);
    EXPECT_EQ(movement->CurrentDirection(), Direction::Right);
    EXPECT_FALSE(character->IsDead());
    EXPECT_TRUE(animator->GetBool(MainCharacterBehaviour::HasStartedAnimation));
    // The state name is checked after a step, since the animator takes up the new flags when it
    // ticks.
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Spawned");

    StepFor(0.5f);
    // Turned left before dying, so that running right after the revival is a real change.
    character->ChangeDirection();
    StepFor(0.2f);
    character->Die();
    EXPECT_TRUE(character->IsDead());
    EXPECT_FALSE(characterObject->GetComponent<engine::Collider2D>()->Enabled());
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Dead");
    const engine::Vec3 diedAt = Position();

    // With false the character revives at the x where it died, with its collider back on; with
    // true it went to the start at -3.5.
    character->Play(false);
    EXPECT_EQ(Position().x, diedAt.x);
    EXPECT_EQ(movement->CurrentDirection(), Direction::Right);
    EXPECT_TRUE(characterObject->GetComponent<engine::Collider2D>()->Enabled());
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Spawned");
    // One tick at speed 5 is 5/60, about 0.083 units, so the character runs from the very first
    // step after reviving.
    EXPECT_NEAR(Position().x - diedAt.x, 5.0f * OneTick, 1e-5f);
}

}  // namespace
}  // namespace murk::testing
