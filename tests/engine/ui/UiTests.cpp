// UI: canvas scaling, UIRect layout, button clicks (and the modal blockers that take them) and
// the open/close tween.
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/FrameBuilder.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TouchBlocker.h"
#include "engine/ui/UITween.h"
#include "engine/runtime/Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace engine {
namespace {

struct ScaleCase {
    int width, height;
    float match;
    float expected;
};

TEST(CanvasScale, BlendsWidthAndHeightRatiosInOctaves) {
    const ScaleCase cases[] = {
        {1080, 1920, 0.0f, 1.0f}, {540, 960, 0.0f, 0.5f},  {540, 960, 1.0f, 0.5f},
        {1080, 960, 0.0f, 1.0f},  {1080, 960, 1.0f, 0.5f}, {1080, 960, 0.5f, std::sqrt(0.5f)},
    };
    Canvas canvas;  // a plain value: scaling needs no scene
    for (const ScaleCase& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactorFor(c.width, c.height), c.expected, 1e-5f)
            << c.width << "x" << c.height << " match " << c.match;
    }
}

struct RectCase {
    const char* name;
    int width, height;  // the reference is 1080x1920, matched by width
    Vec2 anchorMin, anchorMax, pivot, position, size;
    UIRect::PixelRect expected;
};

class UIRectLayout : public ::testing::TestWithParam<RectCase> {};

TEST_P(UIRectLayout, ScreenRect) {
    const RectCase& c = GetParam();
    Scene scene;
    SceneObject& root = scene.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    UIRect& rect = scene.CreateObject("Widget", &root).AddComponent<UIRect>();
    rect.anchorMin = c.anchorMin;
    rect.anchorMax = c.anchorMax;
    rect.pivot = c.pivot;
    rect.anchoredPosition = c.position;
    rect.size = c.size;
    const UIRect::PixelRect r = rect.ScreenRectFor(c.width, c.height);
    EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.name;
    EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.name;
    EXPECT_NEAR(r.w, c.expected.w, 1e-3f) << c.name;
    EXPECT_NEAR(r.h, c.expected.h, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UIRectLayout,
    ::testing::Values(
        RectCase{"centred", 1080, 1920, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}},
        RectCase{"stretched", 1080, 1920, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        RectCase{"stretched inset", 1080, 1920, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1060, 1880}},
        RectCase{"bottom-left, y up", 1080, 1920, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50}, {10, 1860, 100, 50}},
        RectCase{"top-right", 1080, 1920, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {970, 10, 100, 50}},
        RectCase{"top stripe", 1080, 1920, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}, {0, 0, 1080, 200}},
        RectCase{"half scale", 540, 960, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {100, 50},
                 {295, 417.5f, 50, 25}}));

TEST(UIRectNesting, ChildLaysOutInItsParentAndTakesAncestorScalesAboutTheirPivots) {
    Screen::SetSize(1080, 1920);
    Scene scene;
    SceneObject& root = scene.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    SceneObject& panel = scene.CreateObject("Panel", &root);
    UIRect& panelRect = panel.AddComponent<UIRect>();
    panelRect.size = {200, 200};
    // A grouping object without a UIRect passes its parent's rectangle through.
    SceneObject& group = scene.CreateObject("Group", &panel);
    UIRect& child = scene.CreateObject("Corner", &group).AddComponent<UIRect>();
    child.anchorMin = child.anchorMax = child.pivot = {1, 1};
    child.size = {100, 100};

    UIRect::PixelRect r = child.ScreenRect();
    EXPECT_FLOAT_EQ(r.x, 540);
    EXPECT_FLOAT_EQ(r.y, 860);
    EXPECT_FLOAT_EQ(r.w, 100);

    panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});  // about the panel's centre (540, 960)
    r = child.ScreenRect();
    EXPECT_FLOAT_EQ(r.x, 540);
    EXPECT_FLOAT_EQ(r.y, 910);
    EXPECT_FLOAT_EQ(r.w, 50);
    EXPECT_FLOAT_EQ(r.h, 50);
    EXPECT_FLOAT_EQ(panelRect.ScreenRect().w, 100);
}

class ButtonFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        SceneObject& root = scene.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        SceneObject& object = scene.CreateObject("Play", &root);
        object.AddComponent<UIRect>().size = {200, 100};  // x 440..640, y 910..1010
        object.AddComponent<Image>();
        button = &object.AddComponent<Button>();
        (void)button->OnClick().Subscribe([this] { ++clicks; });
    }

    void Tick(std::vector<InputFrame::FingerEvent> fingers = {}) {
        InputFrame frame;
        frame.fingers = std::move(fingers);
        Input::Sample(frame);
        scene.Tick();
    }

    // A rectangle that covers its parent whole.
    static UIRect& AddFullRect(SceneObject& object) {
        UIRect& rect = object.AddComponent<UIRect>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.size = {0, 0};
        return rect;
    }
    // A screen drawn above the button's canvas, with a full-screen blocker as its backdrop. Returns
    // the backdrop; its parent is the screen.
    SceneObject& AddModalScreen() {
        SceneObject& overlay = scene.CreateObject("Overlay");
        overlay.AddComponent<Canvas>().sortOrder = 10;
        SceneObject& backdrop = scene.CreateObject("Backdrop", &overlay);
        AddFullRect(backdrop);
        backdrop.AddComponent<TouchBlocker>();
        return backdrop;
    }

    static constexpr Vec2 Inside{540, 960};
    static constexpr Vec2 Outside{540, 1200};
    using Kind = InputFrame::FingerEvent::Kind;
    const Session session;
    Scene scene;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonFixture, ClicksOnReleaseOverIt) {
    Tick({{Kind::Down, 0, Inside}});
    Tick();
    EXPECT_EQ(clicks, 0) << "clicked on press";
    Tick({{Kind::Up, 0, Inside}});
    EXPECT_EQ(clicks, 1);
    Tick();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, TapInsideOneFrameClicks) {
    Tick({{Kind::Down, 3, Inside}, {Kind::Up, 3, Inside}});
    Tick();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, NoClickWhenThePressOrTheReleaseIsElsewhere) {
    Tick({{Kind::Down, 0, Inside}});
    Tick({{Kind::Move, 0, Outside}, {Kind::Up, 0, Outside}});
    Tick({{Kind::Down, 0, Outside}});
    Tick({{Kind::Move, 0, Inside}, {Kind::Up, 0, Inside}});
    Tick({{Kind::Down, 0, Inside}});
    Tick({{Kind::Cancel, 0, Inside}});
    Tick();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonFixture, NoClickWhileNotInteractableOrInactive) {
    button->SetInteractable(false);
    Tick({{Kind::Down, 0, Inside}});
    Tick({{Kind::Up, 0, Inside}});
    button->Click();
    EXPECT_EQ(clicks, 0);

    // Disabled mid-press: enabling it again must not turn the old press into a click.
    button->SetInteractable(true);
    Tick({{Kind::Down, 0, Inside}});
    button->SetInteractable(false);
    Tick();
    button->SetInteractable(true);
    Tick({{Kind::Up, 0, Inside}});
    EXPECT_EQ(clicks, 0);

    button->Object().SetActive(false);
    button->Click();
    EXPECT_EQ(clicks, 0);
    button->Object().SetActive(true);
    button->Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, AModalBlockerOnACanvasAboveTakesThePressesThatBeginInsideIt) {
    // A screen drawn above the button's canvas: a full-screen blocker and a button of its own.
    SceneObject& backdrop = AddModalScreen();
    SceneObject& overlay = *backdrop.Parent();
    SceneObject& closeObject = scene.CreateObject("Close", &overlay);
    closeObject.AddComponent<UIRect>().size = {200, 100};  // over the Play button
    Button& close = closeObject.AddComponent<Button>();
    int closes = 0;
    (void)close.OnClick().Subscribe([&] { ++closes; });

    Tick({{Kind::Down, 0, Inside}, {Kind::Up, 0, Inside}});
    Tick();
    EXPECT_EQ(clicks, 0) << "the press went through the screen above";
    EXPECT_EQ(closes, 1) << "the screen's own button is blocked by its own backdrop";

    // A blocker that is off, or gone, blocks nothing.
    backdrop.SetActive(false);
    Tick({{Kind::Down, 0, Inside}, {Kind::Up, 0, Inside}});
    Tick();
    EXPECT_EQ(clicks, 1);
    backdrop.SetActive(true);
    scene.Destroy(overlay);
    Tick();
    Tick({{Kind::Down, 0, Inside}, {Kind::Up, 0, Inside}});
    Tick();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonFixture, OfferedKeysClickOneButtonOncePerPressAndNeverUnderAModalScreen) {
    auto keyTick = [this](Key key) {
        InputFrame frame;
        frame.keys = {{key, true}};
        Input::Sample(frame);
        scene.Tick();
        frame.keys = {{key, false}};
        Input::Sample(frame);
        scene.Tick();
    };
    keyTick(Key::Accept);
    keyTick(Key::Escape);
    EXPECT_EQ(clicks, 0) << "a button that offers no key answers none";

    button->acceptKey = true;
    keyTick(Key::Accept);
    keyTick(Key::Escape);
    EXPECT_EQ(clicks, 1);

    // A second button offering the same key, as the panel that the first one opens does: the
    // one press acts once.
    SceneObject& okayObject = scene.CreateObject("Okay", button->Object().Parent());
    okayObject.AddComponent<UIRect>().size = {200, 100};
    Button& okay = okayObject.AddComponent<Button>();
    okay.acceptKey = true;
    int okays = 0;
    (void)okay.OnClick().Subscribe([&] { ++okays; });
    keyTick(Key::Accept);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(okays, 0) << "the press acted twice";

    okay.acceptKey = false;
    okay.cancelKey = true;
    keyTick(Key::Escape);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(okays, 1) << "Escape goes to the button offered for going back";

    button->SetInteractable(false);
    const int before = clicks;
    keyTick(Key::Accept);
    EXPECT_EQ(clicks, before) << "a button that is not interactable takes no key";
    button->SetInteractable(true);

    AddModalScreen();
    keyTick(Key::Accept);
    EXPECT_EQ(clicks, before) << "the key went through the screen above";
}

// A button inside a group that closes and opens again (the menu's buttons), one tween above it.
TEST_F(ButtonFixture, TakesNoPressOrKeyFromTheMomentItsGroupStartsToCloseUntilItOpensAgain) {
    SceneObject& group = scene.CreateObject("Group", button->Object().Parent());
    AddFullRect(group);
    UITween& tween = group.AddComponent<UITween>();  // closed at creation
    tween.duration = 0.25f;
    tween.closedScale = 1.0f;  // fades in place, so the button stays under the finger
    SceneObject& inner = scene.CreateObject("Inner", &group);
    inner.AddComponent<UIRect>().size = {200, 100};  // where the fixture's button is
    Button& innerButton = inner.AddComponent<Button>();
    innerButton.acceptKey = true;
    int innerClicks = 0;
    (void)innerButton.OnClick().Subscribe([&] { ++innerClicks; });
    button->acceptKey = true;
    auto key = [this] {
        InputFrame frame;
        frame.keys = {{Key::Accept, true}};
        Input::Sample(frame);
        scene.Tick();
        frame.keys = {{Key::Accept, false}};
        Input::Sample(frame);
        scene.Tick();
    };

    tween.Toggle();  // opening: it answers at once
    Tick({{Kind::Down, 0, Inside}, {Kind::Up, 0, Inside}});
    Tick();  // the release of a tap within one frame arrives with the next
    EXPECT_EQ(innerClicks, 1) << "an opening group's button took no tap";
    for (int i = 0; i < 30; ++i) Tick();
    ASSERT_FALSE(tween.IsAnimating());

    // Pressed while shown, released once the group has started to close: no click.
    Tick({{Kind::Down, 0, Inside}});
    tween.Toggle();
    Tick({{Kind::Up, 0, Inside}});
    Tick({{Kind::Down, 1, Inside}, {Kind::Up, 1, Inside}});
    Tick();
    innerButton.Click();
    ASSERT_TRUE(group.ActiveSelf()) << "the group is still fading, so still drawn";
    EXPECT_EQ(innerClicks, 1) << "a closing group's button answered";

    // A key while it fades goes to a button that is still shown (the fixture's own, the first
    // to be asked), not to the fading one.
    const int before = clicks;
    key();
    EXPECT_EQ(innerClicks, 1);
    EXPECT_EQ(clicks, before + 1) << "the key went nowhere, or to the hidden button";

    // Open again: a press begun while hidden is no press, a new one clicks.
    for (int i = 0; i < 30; ++i) Tick();
    ASSERT_FALSE(group.ActiveSelf());
    tween.Toggle();
    Tick({{Kind::Down, 2, Inside}, {Kind::Up, 2, Inside}});
    Tick();
    EXPECT_EQ(innerClicks, 2);
}

class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset(1.0f / 64.0f);  // with a 1/8 s tween, every step is exact
        Screen::SetSize(1080, 1920);
        SceneObject& root = scene.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        panel = &scene.CreateObject("Panel", &root);
        panel->AddComponent<UIRect>();
        tween = &panel->AddComponent<UITween>();
        tween->duration = 0.125f;  // 8 ticks
        tween->closedScale = 0.5f;
        image = &scene.CreateObject("Picture", panel).AddComponent<Image>();
    }
    void TearDown() override { Time::Reset(); }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) scene.Tick();
    }
    float Scale() const { return panel->GetTransform().LocalScale().x; }

    Scene scene;
    SceneObject* panel = nullptr;
    UITween* tween = nullptr;
    Image* image = nullptr;
};

TEST_F(TweenFixture, ClosedAtCreationDeactivatesItsObject) {
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(tween->IsOpen());
    EXPECT_FLOAT_EQ(Scale(), 0.6f);  // the closed scale it had when created
}

TEST_F(TweenFixture, OpensFromActivationAndClosesToDeactivation) {
    tween->Toggle();
    EXPECT_TRUE(tween->IsOpen());
    EXPECT_TRUE(panel->ActiveSelf()) << "opening must activate the object first";
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    Ticks(4);
    EXPECT_TRUE(tween->IsAnimating());
    EXPECT_FLOAT_EQ(Scale(), 0.75f);  // smoothstep(0.5) = 0.5
    EXPECT_FLOAT_EQ(tween->Opacity(), 0.5f);
    Ticks(4);
    EXPECT_FALSE(tween->IsAnimating());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FLOAT_EQ(tween->Opacity(), 1.0f);

    tween->Toggle();
    EXPECT_FALSE(tween->IsOpen());
    Ticks(7);
    EXPECT_TRUE(panel->ActiveSelf()) << "deactivated before the closing was shown";
    Ticks(1);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
}

TEST_F(TweenFixture, ToggleMidAnimationReversesFromWhereItIs) {
    tween->Toggle();
    Ticks(2);
    tween->Toggle();  // closing from a quarter open: two ticks back
    Ticks(1);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_GT(tween->Opacity(), 0.0f);
    Ticks(1);
    EXPECT_FALSE(panel->ActiveSelf());

    tween->Toggle();
    Ticks(6);
    tween->Toggle();
    tween->Toggle();  // reopen at once: it keeps opening
    Ticks(2);
    EXPECT_FALSE(tween->IsAnimating());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(TweenFixture, OpenedAndClosedBeforeAnyFrameIsClosedAtOnce) {
    // Nothing was shown, so nothing is left to animate: a panel left active here would be
    // invisible with its buttons still taking touches.
    tween->Toggle();
    tween->Toggle();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(tween->IsAnimating());
    Ticks(1);
    EXPECT_FALSE(panel->ActiveSelf());
    tween->Toggle();
    EXPECT_TRUE(panel->ActiveSelf()) << "it still opens again afterwards";
}

TEST_F(TweenFixture, ImagesBelowMultiplyTheTweenOpacityIntoTheirAlpha) {
    image->color = {1, 1, 1, 0.8f};
    tween->Toggle();
    Ticks(4);
    DrawList list;
    BuildDrawList(scene, 1080, 1920, list);
    ASSERT_EQ(list.commands.size(), 1u);
    const auto* rect = std::get_if<DrawRect>(&list.commands[0]);
    ASSERT_NE(rect, nullptr);
    EXPECT_FLOAT_EQ(rect->color.a, 0.4f);
    EXPECT_FLOAT_EQ(rect->w, 75.0f);  // 100 canvas units at three quarters scale
}

TEST(TweenOpenAtStart, StaysActiveAtFullScale) {
    Scene scene;
    SceneObject& panel = scene.CreateObject("Panel");
    auto& tween = static_cast<UITween&>(panel.AttachUncreated(std::make_unique<UITween>()));
    tween.isOpen = true;
    tween.OnCreate();
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_FALSE(tween.IsAnimating());
    EXPECT_FLOAT_EQ(tween.Opacity(), 1.0f);
    EXPECT_FLOAT_EQ(panel.GetTransform().LocalScale().x, 1.0f);
}

}  // namespace
}  // namespace engine
