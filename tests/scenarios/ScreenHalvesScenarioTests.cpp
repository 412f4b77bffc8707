// The screen's two halves while the screen changes size under a running game (a desktop window
// resized or put in full screen; a phone turned on its side): a press counts on the half of the
// screen as it is now, and a finger already down keeps the half where it began. Whole runs of
// the real program, headless; the look before each tick changes the screen's size as the
// window's backend would and writes down what the player's input reported.
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "game/player/input/DesktopPlayerInput.h"
#include "scenarios/ScenarioRun.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

namespace murk::testing {
namespace {

using ::testing::ElementsAre;

constexpr double PlayAt = 0.5, ResizeAt = 1.0;

struct Resize {
    const char* name;
    int widthBefore, widthAfter;
    std::string touch;  // input lines, in pixels of the screen at that time
    const char* pressed;
    const char* released;
};

void PrintTo(const Resize& r, std::ostream* os) { *os << r.name; }

const Resize kResizes[] = {
    // The window of the report: widened from 540 to 1600, a click at 500 is left of the middle.
    {"Widened", 540, 1600, "1.5 touch-begin 5 500 480\n1.6 touch-end 5 500 480\n", "Left Started", "Left Ended"},
    {"Narrowed", 1600, 540, "1.5 touch-begin 5 400 480\n1.6 touch-end 5 400 480\n", "Right Started", "Right Ended"},
    // Down on the right of the old middle, then the middle passes it and the finger slides on.
    {"HeldAcrossTheChange", 540, 1600, "0.8 touch-begin 5 400 480\n1.2 touch-move 5 300 480\n1.4 touch-end 5 300 480\n",
     "Right Started", "Right Ended"},
};

class ScreenHalves : public ::testing::TestWithParam<Resize> {};

TEST_P(ScreenHalves, FollowTheScreenAsItIsNowAndAFingerKeepsItsHalf) {
    const Resize& resize = GetParam();
    std::vector<std::string> reported;  // the press and the release, without the holding
    bool listening = false;
    ScenarioRun run;
    run.Preferences({{"HighScore", 5}})
        .Screen(resize.widthBefore, 960)
        .Input(ScenarioRun::Line(PlayAt, "tap PlayButton") + resize.touch)
        .EveryTick([&](engine::Scene& scene, engine::InputFrame&) {
            if (!listening) {
                listening = true;
                auto* input = scene.Find("GameRoot")->GetComponent<DesktopPlayerInput>();
                ASSERT_NE(input, nullptr);
                (void)input->OnInputDetected().Subscribe([&](InputDirection direction, InputState state) {
                    if (state == InputState::Continue) return;
                    reported.push_back(std::string(direction == InputDirection::Left ? "Left" : "Right") +
                                       (state == InputState::Started ? " Started" : " Ended"));
                });
            }
            if (engine::Time::GameTime() >= ResizeAt && engine::Screen::Width() == resize.widthBefore)
                engine::Screen::SetSize(resize.widthAfter, 960);
        });
    const ScenarioResult result = run.Play(2.0);

    ASSERT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.errorLines, ::testing::IsEmpty());
    EXPECT_EQ(engine::Screen::Width(), resize.widthAfter) << "the screen never changed";
    // The tap on PLAY is a touch of the right half too, as on a phone.
    EXPECT_THAT(reported, ElementsAre("Right Started", "Right Ended", resize.pressed, resize.released));
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenHalves, ::testing::ValuesIn(kResizes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace murk::testing
