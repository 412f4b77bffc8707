// Input sampling (touch phases, taps inside one frame, keys), the screen size and links.
#include "engine/platform/Input.h"
#include "engine/platform/Links.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Session.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using Kind = InputFrame::FingerEvent::Kind;

// Drives the static Input with hand-built frames: one Sample call stands for one tick, and the
// tests then read the result through Input's own getters. What Input holds carries over from one
// Sample to the next within a test, so the order of the calls is part of what is tested.
// GoogleTest builds a new fixture, and with it a new Session, for each test.
class InputSampling : public ::testing::Test {
protected:
    const Session session;

    // Sample({}) is an empty frame, not a no-op: it ages the touches, ends key edges and brings
    // out events held back from an earlier frame.
    static void Sample(std::vector<InputFrame::FingerEvent> fingers, std::vector<InputFrame::KeyEvent> keys = {}) {
        InputFrame frame;
        frame.fingers = std::move(fingers);
        frame.keys = std::move(keys);
        Input::Sample(frame);
    }
    // Phases come in touch index order. Comparing the whole vector also checks the number of
    // touches, so a finger that lingers after its end fails the test.
    static std::vector<TouchPhase> Phases() {
        std::vector<TouchPhase> phases;
        for (int i = 0; i < Input::TouchCount(); ++i) phases.push_back(Input::GetTouch(i).phase);
        return phases;
    }
};

TEST_F(InputSampling, FingerGoesThroughEveryPhaseAndIsDroppedAfterEnding) {
    Sample({{Kind::Down, 1, {10, 20}}});
    EXPECT_EQ(Phases(), std::vector{TouchPhase::Began});
    Sample({});
    EXPECT_EQ(Phases(), std::vector{TouchPhase::Stationary});
    Sample({{Kind::Move, 1, {30, 40}}});
    EXPECT_EQ(Phases(), std::vector{TouchPhase::Moved});
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{30, 40}));
    Sample({});
    EXPECT_EQ(Phases(), std::vector{TouchPhase::Stationary});
    // The lift brings its own position, so the touch ends at (35, 45) although no move to that
    // point was ever reported.
    Sample({{Kind::Up, 1, {35, 45}}});
    EXPECT_EQ(Phases(), std::vector{TouchPhase::Ended});
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{35, 45}));
    Sample({});
    EXPECT_EQ(Input::TouchCount(), 0);

    Sample({{Kind::Down, 2, {0, 0}}});
    Sample({{Kind::Cancel, 2, {0, 0}}});
    EXPECT_EQ(Phases(), std::vector{TouchPhase::Canceled});
    Sample({});
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputSampling, TapInsideOneFrameIsABeganThenAnEnded) {
    Sample({{Kind::Down, 1, {10, 20}}, {Kind::Move, 1, {11, 21}}, {Kind::Up, 1, {12, 22}}});
    ASSERT_EQ(Phases(), std::vector{TouchPhase::Began});
    // A touch has one phase per tick, so the move is folded into Began, giving (11, 21), and the
    // lift with its (12, 22) waits for the next sample.
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{11, 21}));
    Sample({});
    ASSERT_EQ(Phases(), std::vector{TouchPhase::Ended});
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{12, 22}));
    Sample({});
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputSampling, TwoTapsOfOneFingerInOneFrameAreBothReported) {
    Sample({{Kind::Down, 1, {1, 1}}, {Kind::Up, 1, {1, 1}}, {Kind::Down, 1, {2, 2}}, {Kind::Up, 1, {2, 2}}});
    const std::vector<TouchPhase> expected{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began, TouchPhase::Ended};
    for (std::size_t tick = 0; tick < expected.size(); ++tick) {
        // The first sample already ran above the loop, so tick 0 only checks. Ticks 1 to 3 feed
        // empty frames, each letting out one more of the four phases.
        if (tick > 0) Sample({});
        ASSERT_EQ(Phases(), std::vector{expected[tick]}) << "tick " << tick;
    }
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{2, 2}));
    Sample({});
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputSampling, FingersAreIndependent) {
    Sample({{Kind::Down, 1, {1, 1}}});
    // Finger 1 lifts while finger 2 taps within the frame: 1 ends now, 2 begins now.
    Sample({{Kind::Down, 2, {5, 5}}, {Kind::Up, 1, {1, 1}}, {Kind::Up, 2, {5, 5}}});
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Sample({});
    EXPECT_EQ(Phases(), std::vector{TouchPhase::Ended});
    // With finger 1 dropped, finger 2 slides from index 1 to index 0. An index is good for one
    // tick; fingerId is what follows a finger.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);
}

TEST_F(InputSampling, KeysReportEdgesOncePerTick) {
    Sample({}, {{Key::Left, true}});
    EXPECT_TRUE(Input::GetKeyDown(Key::Left));
    EXPECT_TRUE(Input::GetKey(Key::Left));
    EXPECT_FALSE(Input::GetKey(Key::Right));
    Sample({}, {{Key::Left, true}});  // key repeat
    // The second "down" finds the key already held, so it makes no new edge, while GetKey stays
    // true.
    EXPECT_FALSE(Input::GetKeyDown(Key::Left));
    EXPECT_TRUE(Input::GetKey(Key::Left));
    Sample({}, {{Key::Left, false}});
    EXPECT_TRUE(Input::GetKeyUp(Key::Left));
    EXPECT_FALSE(Input::GetKey(Key::Left));

    // Pressed and released between two ticks: the press now, the release next tick.
    Sample({}, {{Key::Right, true}, {Key::Right, false}});
    EXPECT_TRUE(Input::GetKeyDown(Key::Right));
    EXPECT_FALSE(Input::GetKeyUp(Key::Right));
    Sample({});
    EXPECT_FALSE(Input::GetKeyDown(Key::Right));
    EXPECT_TRUE(Input::GetKeyUp(Key::Right));
    EXPECT_FALSE(Input::GetKey(Key::Right));
    Sample({});
    // A release edge lasts one tick, also when it was held back from the frame before.
    EXPECT_FALSE(Input::GetKeyUp(Key::Right));
}

TEST(ScreenSize, RaisesOnlyWhenTheSizeChanges) {
    // Fixes the starting size before subscribing, so the repeat below is no change, whatever size
    // was set earlier.
    Screen::SetSize(1080, 1920);
    std::vector<std::pair<int, int>> seen;
    const auto token = Screen::OnSizeChanged().Subscribe([&](int w, int h) { seen.emplace_back(w, h); });
    Screen::SetSize(1080, 1920);
    Screen::SetSize(1920, 1080);
    Screen::SetSize(0, 0);  // a minimised window keeps the last real size
    // The handler writes to a local vector by reference, so it has to be gone before that vector
    // is, and before the last SetSize.
    Screen::OnSizeChanged().Unsubscribe(token);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1920, 1080}}));
    EXPECT_EQ(Screen::Width(), 1920);
    Screen::SetSize(1080, 1920);
}

TEST(ExternalLinks, RecordsEveryLinkAndCallsTheOpener) {
    Links::Clear();
    // Sent before this test installs its opener: the link is recorded but does not reach the
    // opened list, which is why the two lists differ below.
    Links::OpenUrl("https://example.org/a");
    std::vector<std::string> opened;
    Links::SetOpener([&](const std::string& url) { opened.push_back(url); });
    Links::OpenUrl("mailto:someone@example.org");
    // Removes the lambda before the local vector it captures by reference goes out of scope.
    Links::SetOpener(nullptr);
    EXPECT_EQ(Links::Opened(), (std::vector<std::string>{"https://example.org/a", "mailto:someone@example.org"}));
    EXPECT_EQ(opened, std::vector<std::string>{"mailto:someone@example.org"});
    Links::Clear();
    EXPECT_TRUE(Links::Opened().empty());
}

}  // namespace
}  // namespace engine
