// The character on the test stage as a player sees it: it runs, turns at the walls, jumps while
// the near side is held, and dies in the air. Presses go through the engine's input layer into
// the desktop input, with a finger or an arrow key.
#include "tests/game/player/PlayerStage.h"

#include "engine/physics/Body2D.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace murk::testing {
namespace {

using ::testing::ElementsAre;

constexpr float OneTick = 1.0f / 60.0f;
constexpr float StartX = -3.5f;
constexpr float StartY = 0.25f;
// Where the character's box (half width 0.25) meets a wall's inner face (walls 0.5 wide at ±4.5).
constexpr float RightWallContactX = 4.0f;
constexpr float LeftWallContactX = -4.0f;

enum class Source { Finger, Key };

const char* SourceName(const ::testing::TestParamInfo<Source>& info) {
    return info.param == Source::Finger ? "Finger" : "Key";
}

// A press or a release of one half, by a finger on the middle of that half or by its arrow key.
Frame Press(Source source, InputDirection side) {
    Frame frame;
    const bool left = side == InputDirection::Left;
    if (source == Source::Finger)
        frame.Down(left ? 1 : 2, left ? LeftHalfX : RightHalfX);
    else
        frame.KeyDown(left ? engine::Key::Left : engine::Key::Right);
    return frame;
}

Frame Release(Source source, InputDirection side) {
    Frame frame;
    const bool left = side == InputDirection::Left;
    if (source == Source::Finger)
        frame.Up(left ? 1 : 2, left ? LeftHalfX : RightHalfX);
    else
        frame.KeyUp(left ? engine::Key::Left : engine::Key::Right);
    return frame;
}

class StageRunTest : public PlayerStageTest {
protected:
    StageRunTest() {
        Compose();
        controller->Play(true);
    }
    float FacingX() const { return characterObject->GetTransform().LocalScale().x; }
};

TEST_F(StageRunTest, RunsRightFromItsStartAndTurnsOnceAtEachWallContact) {
    EXPECT_EQ(movement->CurrentDirection(), Direction::Right);
    Step();
    EXPECT_FLOAT_EQ(body->Velocity().x, 5.0f);
    EXPECT_NEAR(Position().x, StartX + 5.0f * OneTick, 1e-5f);
    EXPECT_GT(FacingX(), 0.0f);

    // Right wall at 1.5 s, left wall 1.6 s later, right wall again 1.6 s after that.
    StepFor(5.0f);
    EXPECT_THAT(turns, ElementsAre(Direction::Left, Direction::Right, Direction::Left));
    ASSERT_EQ(turnPositions.size(), 3u);
    EXPECT_NEAR(turnPositions[0].x, RightWallContactX, 0.1f);
    EXPECT_NEAR(turnPositions[1].x, LeftWallContactX, 0.1f);
    EXPECT_NEAR(turnPositions[2].x, RightWallContactX, 0.1f);
    EXPECT_FLOAT_EQ(body->Velocity().x, -5.0f);
    EXPECT_LT(FacingX(), 0.0f);
    EXPECT_FLOAT_EQ(Position().y, StartY);
}

TEST_F(StageRunTest, APressInsideAWallIsRefusedAndWorksOnceOutOfIt) {
    Step();
    characterObject->GetTransform().SetPosition({4.5f, StartY, 0.0f});  // deep inside the right wall
    Step();
    ASSERT_THAT(turns, ElementsAre(Direction::Left));
    ASSERT_TRUE(movement->IsIntoWall());

    // It runs left now, so the right half asks for a turn: the wall refuses it.
    Step(Press(Source::Finger, InputDirection::Right));
    EXPECT_THAT(turns, ElementsAre(Direction::Left));
    EXPECT_EQ(movement->CurrentDirection(), Direction::Left);
    Step(Release(Source::Finger, InputDirection::Right));

    ASSERT_TRUE(StepUntil([&] { return !movement->IsIntoWall(); }, 1.0f));
    Step(Press(Source::Finger, InputDirection::Right));
    EXPECT_THAT(turns, ElementsAre(Direction::Left, Direction::Right));
    EXPECT_EQ(movement->CurrentDirection(), Direction::Right);
}

TEST_F(StageRunTest, ADefaultJumpRisesHeldPeaksFallsAndLandsOnItsTakeOffHeight) {
    Step();
    Step(Press(Source::Finger, InputDirection::Right));
    ASSERT_EQ(takeOffs.size(), 1u);
    const engine::Vec3 takeOff = Position();
    EXPECT_TRUE(animator->GetBool(MainCharacterBehaviour::IsJumpingAnimation));

    std::vector<engine::Vec3> path{takeOff};
    std::vector<engine::Vec2> velocities;
    bool first = true;
    while (landings.empty() && path.size() < 200) {
        Step(first ? Release(Source::Finger, InputDirection::Right) : Frame{});
        first = false;
        path.push_back(Position());
        velocities.push_back(body->Velocity());
    }
    ASSERT_EQ(landings.size(), 1u);
    const std::size_t ticks = path.size() - 1;

    // The take-off speed is held, untouched, for 0.2 s: 0.8 up at constant speed. The jump's
    // own gravity takes over one frame after the hold.
    for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(velocities[i].y, 4.0f) << "tick " << i + 1;
    EXPECT_NEAR(path[12].y - takeOff.y, 0.8f, 1e-4f);
    EXPECT_NEAR(velocities[12].y, 4.0f - 9.8f * OneTick, 1e-5f);

    float peak = takeOff.y;
    for (const engine::Vec3& p : path) peak = std::max(peak, p.y);
    EXPECT_NEAR(peak - takeOff.y, 1.6f, 0.1f);
    EXPECT_NEAR(static_cast<float>(ticks) * OneTick, 1.2f, 0.1f);

    // Sideways at 3 all through the air.
    for (std::size_t i = 1; i < path.size(); ++i)
        EXPECT_NEAR(path[i].x - path[i - 1].x, 3.0f * OneTick, 1e-4f) << "tick " << i;

    // Exactly on the take-off height, still vertically, back to 5 on the ground.
    EXPECT_EQ(Position().y, takeOff.y);
    EXPECT_EQ(body->Velocity().y, 0.0f);
    EXPECT_FLOAT_EQ(body->Velocity().x, 5.0f);
    EXPECT_FALSE(animator->GetBool(MainCharacterBehaviour::IsJumpingAnimation));
    const float landedX = Position().x;
    Step();
    EXPECT_NEAR(Position().x - landedX, 5.0f * OneTick, 1e-4f);
    EXPECT_EQ(Position().y, takeOff.y);
}

TEST_F(StageRunTest, ATurnInTheAirKeepsTheAirSpeedTheOtherWay) {
    StepFor(1.0f);  // room to land before the left wall
    Step(Press(Source::Finger, InputDirection::Right));
    Step(Release(Source::Finger, InputDirection::Right));
    StepFor(0.3f);
    Step(Press(Source::Finger, InputDirection::Left));
    EXPECT_THAT(turns, ElementsAre(Direction::Left));
    EXPECT_FLOAT_EQ(body->Velocity().x, -3.0f);
    Step(Release(Source::Finger, InputDirection::Left));
    ASSERT_TRUE(StepUntil([&] { return !landings.empty(); }, 2.0f));
    EXPECT_FLOAT_EQ(body->Velocity().x, -5.0f);
}

TEST_F(StageRunTest, ADeathInTheAirStopsItSidewaysAndItStillFallsBackToItsTakeOffHeight) {
    Step();
    Step(Press(Source::Finger, InputDirection::Right));
    const float takeOffY = Position().y;
    Step(Release(Source::Finger, InputDirection::Right));
    StepFor(0.25f);
    ASSERT_GT(Position().y, takeOffY + 0.5f);

    GhostOnCharacter();
    Step();
    ASSERT_TRUE(character->IsDead());
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(body->Velocity().x, 0.0f);
    EXPECT_EQ(movement->CurrentDirection(), Direction::None);
    EXPECT_GT(FacingX(), 0.0f);
    EXPECT_TRUE(jump->IsJumping());

    const float diedAtX = Position().x;
    ASSERT_TRUE(StepUntil([&] { return !landings.empty(); }, 2.0f));
    EXPECT_EQ(Position().x, diedAtX);
    EXPECT_EQ(Position().y, takeOffY);
    EXPECT_EQ(body->Velocity().x, 0.0f);
    EXPECT_EQ(body->Velocity().y, 0.0f);
    StepFor(0.2f);
    EXPECT_EQ(Position().x, diedAtX);
}

// While dead nothing it touches counts and no press moves it; playing again (a paid continue)
// brings its contacts back where it died.
TEST_F(PlayerStageTest, AfterADeathNothingCountsUntilItPlaysAgain) {
    Compose(0, 4);
    controller->Play(true);
    StepFor(0.5f);
    GhostOnCharacter();
    Step();
    ASSERT_TRUE(character->IsDead());
    const engine::Vec3 diedAt = Position();

    FakeCollectible& pumpkin = PickupOnCharacter(CollectibleType::Score, 5);
    FakeCollectible& coin = PickupOnCharacter(CollectibleType::HardCurrency, 1);
    Step(Frame().Down(1, LeftHalfX).Down(2, RightHalfX));
    Step(Frame().Up(1, LeftHalfX).Up(2, RightHalfX));
    characterObject->GetTransform().SetPosition({4.5f, diedAt.y, 0.0f});  // into the right wall
    StepFor(0.2f);
    characterObject->GetTransform().SetPosition(diedAt);
    Step();
    EXPECT_EQ(pumpkin.collected, 0);
    EXPECT_EQ(coin.collected, 0);
    EXPECT_TRUE(turns.empty());
    EXPECT_TRUE(takeOffs.empty());
    EXPECT_EQ(progress->CurrentScore(), 0);
    EXPECT_EQ(progress->Coins(), 4);

    ASSERT_EQ(requester.questions.size(), 1u);
    requester.Answer(true);
    Step();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[1].substr(0, 9), "Respawned");
    controller->Play(false);  // as the game root does on the respawn
    EXPECT_EQ(Position().x, diedAt.x);
    Step();
    EXPECT_EQ(pumpkin.collected, 1);
    EXPECT_EQ(coin.collected, 1);
    EXPECT_EQ(progress->CurrentScore(), 5);
    EXPECT_EQ(progress->Coins(), 1);
    EXPECT_EQ(movement->CurrentDirection(), Direction::Right);
}

// The same presses by a finger and by an arrow key give the same game.
class HeldPressTest : public StageRunTest, public ::testing::WithParamInterface<Source> {};

TEST_P(HeldPressTest, HoldingTheNearSideKeepsJumpingOneJumpAfterAnother) {
    // From just off the left wall, so that three jumps fit before the right one.
    characterObject->GetTransform().SetPosition({-3.9f, StartY, 0.0f});
    Step();
    Step(Press(GetParam(), InputDirection::Right));
    ASSERT_EQ(takeOffs.size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return landings.size() == 2; }, 3.0f));
    EXPECT_EQ(takeOffs.size(), 2u);
    for (const engine::Vec3& landing : landings) EXPECT_EQ(landing.y, StartY);
    // The hold asks again on the first tick on the ground, after one tick at running speed.
    EXPECT_NEAR(takeOffs[1].x - landings[0].x, 5.0f * OneTick, 1e-4f);
    EXPECT_EQ(takeOffs[1].y, StartY);
    Step();
    EXPECT_EQ(takeOffs.size(), 3u);
    EXPECT_TRUE(turns.empty());

    // Let go: the jump in the air ends and no other follows.
    Step(Release(GetParam(), InputDirection::Right));
    ASSERT_TRUE(StepUntil([&] { return landings.size() == 3; }, 2.0f));
    StepFor(0.5f);
    EXPECT_EQ(takeOffs.size(), 3u);
    EXPECT_FALSE(jump->IsJumping());
}

TEST_P(HeldPressTest, HoldingTheFarSideTurnsOnlyOnceUntilReleased) {
    StepFor(1.0f);
    Step(Press(GetParam(), InputDirection::Left));
    EXPECT_THAT(turns, ElementsAre(Direction::Left));
    EXPECT_FLOAT_EQ(body->Velocity().x, -5.0f);

    // Now it runs toward the held side, yet the hold neither jumps nor turns it again.
    StepFor(0.5f);
    EXPECT_THAT(turns, ElementsAre(Direction::Left));
    EXPECT_TRUE(takeOffs.empty());
    EXPECT_EQ(movement->CurrentDirection(), Direction::Left);
    EXPECT_LT(FacingX(), 0.0f);

    // Released and pressed again, the same side is the near side: a jump.
    Step(Release(GetParam(), InputDirection::Left));
    Step(Press(GetParam(), InputDirection::Left));
    EXPECT_EQ(takeOffs.size(), 1u);
    EXPECT_THAT(turns, ElementsAre(Direction::Left));
}

INSTANTIATE_TEST_SUITE_P(FingerOrKey, HeldPressTest, ::testing::Values(Source::Finger, Source::Key), SourceName);

}  // namespace
}  // namespace murk::testing
