// The two screen halves as buttons, through the engine's input layer and the desktop's input as
// the platform factory makes it (touches and arrow keys together): who owns a half, for how
// long, and what each tick reports.
#include "engine/platform/Screen.h"
#include "game/generic/PlatformComponentFactory.h"
#include "game/player/input/TouchPlayerInput.h"
#include "tests/game/fakes/TestStage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace murk::testing {
namespace {

using engine::Key;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr float L = 200.0f;   // a point of the left half
constexpr float R = 900.0f;   // a point of the right half
// Half of the 1080 points of width that the touch fixture puts back after each test, so a press
// here lies exactly on the border between the halves.
constexpr float Middle = 540.0f;

// A direction other than Left is printed as Right, and the texts built here are what the expected
// lists are compared with, letter by letter.
std::string Describe(std::size_t tick, InputDirection direction, InputState state) {
    // Indexed by the number behind InputState, so these names must stand in the order in which the
    // enum declares its values.
    static const char* const states[] = {"Started", "Continue", "Ended"};
    return std::to_string(tick) + " " + (direction == InputDirection::Left ? "Left " : "Right ") +
           states[static_cast<int>(state)];
}

// Every event an input raised, as "tick direction state", ticks counted from 0.
class InputJournal {
public:
    // The handler keeps the address of this journal, so the journal must stay where it was built
    // and be alive whenever the input raises an event.
    explicit InputJournal(IPlayerInput& input) {
        (void)input.OnInputDetected().Subscribe(
            [this](InputDirection direction, InputState state) { events.push_back(Describe(tick, direction, state)); });
    }
    // Kept in the order raised, so within one tick the order of the halves is part of what a test
    // checks.
    std::vector<std::string> events;
    // The journal never advances this itself. Whoever drives the scene sets it before the tick; a
    // test that leaves it alone gets 0 on every event.
    std::size_t tick = 0;
};

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct InputCase {
    const char* name;
    // An empty Frame still counts as a tick: nothing new happens in it, but a half that is held
    // reports Continue.
    std::vector<Frame> frames;  // one per tick
    // A tick in which nothing is raised has no entry, so the numbers may jump, as from 2 to 6 in
    // the second case.
    std::vector<std::string> expected;
};

// In the second case finger 2 lands at tick 1 while finger 1 owns the left half. Finger 1 lifts at
// tick 2, yet finger 2 still reports nothing when it moves at 3 or lifts at 5; only the fresh
// finger 3 starts the half again at 6. In the one-frame tap both changes arrive at tick 0, but the
// release is reported at tick 1, so a half never starts and ends in the same tick.
const InputCase kInputCases[] = {
    {"OneFingerOnEachHalfIsFollowedOnItsOwn",
     {Frame().Down(1, L).Down(2, R), Frame(), Frame().Up(1, L), Frame().Up(2, R), Frame()},
     {"0 Left Started", "0 Right Started", "1 Left Continue", "1 Right Continue", "2 Left Ended", "2 Right Continue",
      "3 Right Ended"}},
    {"ASecondFingerOnAnOwnedHalfIsIgnoredForItsWholeLife",
     {Frame().Down(1, L), Frame().Down(2, L + 100), Frame().Up(1, L), Frame().Move(2, L + 120), Frame(),
      Frame().Up(2, L + 120), Frame().Down(3, L)},
     {"0 Left Started", "1 Left Continue", "2 Left Ended", "6 Left Started"}},
    {"AFingerKeepsTheHalfWhereItBegan",
     {Frame().Down(1, L), Frame().Move(1, R), Frame().Down(2, R), Frame().Up(1, R), Frame().Up(2, R)},
     {"0 Left Started", "1 Left Continue", "2 Left Continue", "2 Right Started", "3 Left Ended", "3 Right Continue",
      "4 Right Ended"}},
    {"TheMiddleBelongsToTheRightHalf",
     {Frame().Down(1, Middle), Frame().Down(2, Middle - 0.5f)},
     {"0 Right Started", "1 Right Continue", "1 Left Started"}},
    {"ACanceledTouchEndsItsHalfLikeALiftedOne",
     {Frame().Down(1, L), Frame().Cancel(1), Frame(), Frame().Down(2, L)},
     {"0 Left Started", "1 Left Ended", "3 Left Started"}},
    {"ATapWithinOneFrameIsAPressThenARelease",
     {Frame().Down(1, R).Up(1, R), Frame(), Frame()},
     {"0 Right Started", "1 Right Ended"}},
    {"AnArrowKeyPressesHoldsAndReleasesItsHalf",
     {Frame().KeyDown(Key::Left), Frame(), Frame(), Frame().KeyUp(Key::Left), Frame()},
     {"0 Left Started", "1 Left Continue", "2 Left Continue", "3 Left Ended"}},
    {"BothArrowsInOneFrameTheLeftComesFirst",
     {Frame().KeyDown(Key::Right).KeyDown(Key::Left), Frame(), Frame().KeyUp(Key::Right).KeyUp(Key::Left)},
     {"0 Left Started", "0 Right Started", "1 Left Continue", "1 Right Continue", "2 Left Ended", "2 Right Ended"}},
    {"AnArrowOnAFingersHalfIsIgnoredForItsWholePress",
     {Frame().Down(1, L), Frame().KeyDown(Key::Left), Frame().Up(1, L), Frame(), Frame().KeyUp(Key::Left),
      Frame().KeyDown(Key::Left)},
     {"0 Left Started", "1 Left Continue", "2 Left Ended", "5 Left Started"}},
    {"AFingerOnAnArrowsHalfIsIgnoredForItsWholeLife",
     {Frame().KeyDown(Key::Right), Frame().Down(1, R), Frame().KeyUp(Key::Right), Frame().Move(1, R - 10), Frame().Up(1, R),
      Frame().Down(2, R)},
     {"0 Right Started", "1 Right Continue", "2 Right Ended", "5 Right Started"}},
    {"AFingerAndTheOtherArrowPlayTogether",
     {Frame().Down(1, L).KeyDown(Key::Right), Frame(), Frame().Up(1, L).KeyUp(Key::Right)},
     {"0 Left Started", "0 Right Started", "1 Left Continue", "1 Right Continue", "2 Left Ended", "2 Right Ended"}},
};

class DesktopInputTest : public ::testing::TestWithParam<InputCase> {
protected:
    DesktopInputTest()
        : input(PlatformComponentFactory::AddPlayerInputComponent(scene.CreateObject("Root"))), journal(input) {}

    // The journal's own counter drives the loop, so an event raised inside Tick carries the index
    // of the frame that caused it.
    void Run(const std::vector<Frame>& frames) {
        for (journal.tick = 0; journal.tick < frames.size(); ++journal.tick) Tick(scene, frames[journal.tick]);
    }

    // The order of these members matters: they are built from top to bottom, so the scene exists
    // before the input is added to it, and the input is bound before the journal subscribes.
    EngineReset reset;
    engine::Scene scene;
    IPlayerInput& input;
    InputJournal journal;
};

// The match is on count and order as well as content, so an extra event fails a case just as a
// lacking one does.
TEST_P(DesktopInputTest, ReportsEachHalfAsAFingerWould) {
    Run(GetParam().frames);
    EXPECT_THAT(journal.events, ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Presses, DesktopInputTest, ::testing::ValuesIn(kInputCases),
                         [](const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; });

// The source is not made here because the tests differ in when they make it, listen to it or
// destroy it.
class TouchInputTest : public ::testing::Test {
protected:
    // The screen size is shared by the whole process, so it is put back for the tests that count
    // on a middle of 540. The scene is still alive at this point, because members are destroyed
    // only after this body.
    ~TouchInputTest() override { engine::Screen::SetSize(1080, 1920); }

    EngineReset reset;
    engine::Scene scene;
};

// The middle is that of the screen as it is now, however it changed since the source was made.
struct ResizeCase {
    const char* name;
    // Half of this is the new middle: a width of 1600 gives 800, and a press at exactly 800 counts
    // as right.
    int widthAfter;
    float x;
    const char* expected;
};

const ResizeCase kResizeCases[] = {
    {"WidenedTheOldRightHalfIsNowLeft", 2000, 700, "0 Left Started"},      // middle 540 -> 1000
    {"NarrowedTheOldLeftHalfIsNowRight", 600, 400, "0 Right Started"},     // middle 540 -> 300
    {"TheNewMiddleItselfBelongsToTheRightHalf", 1600, 800, "0 Right Started"},
};

class TouchResizeTest : public TouchInputTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(TouchResizeTest, APressCountsOnTheHalfOfTheScreenAsItIsNow) {
    TouchPlayerInput& touch = scene.CreateObject("Root").AddComponent<TouchPlayerInput>();
    InputJournal journal(touch);
    // The resize must follow the making of the source; the other way round, a middle read once at
    // the start would pass too.
    engine::Screen::SetSize(GetParam().widthAfter, 1920);
    Tick(scene, Frame().Down(1, GetParam().x));
    EXPECT_THAT(journal.events, ElementsAre(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Screens, TouchResizeTest, ::testing::ValuesIn(kResizeCases),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });

TEST_F(TouchInputTest, AFingerDownWhileTheScreenChangesKeepsItsHalf) {
    TouchPlayerInput& touch = scene.CreateObject("Root").AddComponent<TouchPlayerInput>();
    InputJournal journal(touch);
    Tick(scene, Frame().Down(1, 700));  // right of the middle at 540
    journal.tick = 1;
    engine::Screen::SetSize(2000, 1920);  // 700 is now left of the middle
    // Finger 1 moves to 300, well left of the new middle at 1000, and still reports Right. Finger
    // 2 lands at 1500 on that same owned half, so it adds no event.
    Tick(scene, Frame().Down(2, 1500).Move(1, 300));
    journal.tick = 2;
    // Both fingers lift, but only the owner's release is reported, which gives one Ended and not
    // two.
    Tick(scene, Frame().Up(1, 300).Up(2, 1500));
    EXPECT_THAT(journal.events, ElementsAre("0 Right Started", "1 Right Continue", "2 Right Ended"))
        << "the finger lost its half, or the second one took a half already owned";
}

TEST_F(TouchInputTest, AGoneSourceNoLongerFollowsTheScreen) {
    engine::SceneObject& object = scene.CreateObject("Root");
    object.AddComponent<TouchPlayerInput>();
    // Taken after the source was added, so it includes the source's own subscription; comparing
    // with one less works however many others listen.
    const std::size_t listening = engine::Screen::OnSizeChanged().SubscriberCount();
    scene.Destroy(object);
    Tick(scene, Frame());
    EXPECT_EQ(engine::Screen::OnSizeChanged().SubscriberCount(), listening - 1);
    engine::Screen::SetSize(2000, 1920);  // would reach a freed source
}

TEST_F(TouchInputTest, ALiftedFingerFreesItsHalfEvenWithNobodyListening) {
    TouchPlayerInput& touch = scene.CreateObject("Root").AddComponent<TouchPlayerInput>();
    Tick(scene, Frame().Down(1, L));
    Tick(scene, Frame().Up(1, L));
    // Subscribing only now means that the press and the release both ran without a listener.
    InputJournal journal(touch);
    // An empty tick shows that nothing from the earlier press is reported late.
    Tick(scene, Frame());
    EXPECT_THAT(journal.events, IsEmpty());
    // A new finger can start the half only if the unheard release freed it. The tick was never
    // advanced, hence the 0 in the expected text.
    Tick(scene, Frame().Down(2, L));
    EXPECT_THAT(journal.events, ElementsAre("0 Left Started"));
}

}  // namespace
}  // namespace murk::testing
