// The test stage played from an input script, in the form --input reads, through the same
// player the program uses: raw fingers, the halves' own fingers and the arrow keys together.
#include "app/InputPlayer.h"
#include "app/InputScript.h"
#include "tests/game/player/PlayerStage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace murk::testing {
namespace {

using ::testing::ElementsAre;

class ScriptedInputTest : public PlayerStageTest {
protected:
    ScriptedInputTest() {
        Compose();
        (void)jump->OnJumpStateChanged().Subscribe([this](bool jumping) {
            if (jumping) takeOffTicks.push_back(engine::Time::Tick());
        });
        (void)movement->OnChangedDirectionEvent().Subscribe(
            [this](Direction) { turnTicks.push_back(engine::Time::Tick()); });
    }

    void Play(const char* script, float seconds) {
        InputPlayer player(InputScript::Parse(script, "stage.txt").Events());
        const auto ticks = static_cast<int>(std::lround(seconds / engine::Time::FrameTime()));
        for (int i = 0; i < ticks; ++i) {
            Frame frame;
            player.Apply(frame.input, scene);
            Step(frame);
        }
    }

    std::vector<std::int64_t> takeOffTicks;
    std::vector<std::int64_t> turnTicks;
};

TEST_F(ScriptedInputTest, ASecondFingerNeverTakesTheHalfAndTheKeysPressLikeFingers) {
    controller->Play(true);
    Play(R"(# finger 7 jumps; finger 8 lands on the owned right half and is ignored for its whole life,
            # even held on after 7 lifts and slid across the middle
            0.10 touch-begin 7 900 960
            0.20 touch-begin 8 950 960
            0.40 touch-end 7 900 960
            0.50 touch-move 8 300 960
            1.60 touch-end 8 300 960
            # the far side turns it, then the left arrow is the near side: a jump
            1.70 down left
            2.00 up left
            2.10 key-down left
            2.20 key-up left
        )",
         3.5f);
    // Ticks are counted from 1; an event at t is applied at the first tick at or after it.
    EXPECT_THAT(takeOffTicks, ElementsAre(6, 126));
    EXPECT_THAT(turnTicks, ElementsAre(102));
    EXPECT_THAT(turns, ElementsAre(Direction::Left));
    EXPECT_EQ(landings.size(), 2u);
    EXPECT_EQ(Position().y, 0.25f);
}

}  // namespace
}  // namespace murk::testing
