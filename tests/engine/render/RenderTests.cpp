// Camera mapping, the frame builder's drawing order and placement, and audio sources.
#include "engine/audio/AudioSource.h"
#include "engine/backend/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace engine {
namespace {

// Checks how world positions become screen pixels, how a scene becomes an ordered list of draw
// commands, and how an audio source behaves with and without a backend. The frame tests fill a
// scene, run BuildDrawList into a shared list and read the commands back, so order, placement and
// colours are checked as plain data without a window. They identify a sprite by its address in the
// fixture's array. The clock and the current backend are process-wide, so the tests that change
// them put them back before they end.
struct ScreenShape {
    int width, height;
};

class CameraMapping : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(CameraMapping, CentreEdgesAndRoundTrip) {
    const auto [w, h] = GetParam();
    Scene scene;
    SceneObject& object = scene.CreateObject("Camera");
    object.GetTransform().SetPosition({2, -1, -10});
    Camera& camera = object.AddComponent<Camera>();
    camera.SetOrthographicSize(5);
    // The orthographic size is half the visible height, so the half width is that times the aspect
    // ratio: 5 * 1080 / 1920 = 2.8125 units in portrait and about 8.89 in landscape.
    const float halfWidth = 5.0f * static_cast<float>(w) / static_cast<float>(h);

    const Vec2 centre = camera.WorldToScreen({2, -1}, w, h);
    EXPECT_FLOAT_EQ(centre.x, w / 2.0f);
    EXPECT_FLOAT_EQ(centre.y, h / 2.0f);
    // With the camera at y = -1 the view reaches from -6 to 4. World y grows upwards and screen y
    // downwards, so the top edge at 4 maps to pixel row 0 and the bottom edge at -6 to the full
    // height.
    const Vec2 topRight = camera.WorldToScreen({2 + halfWidth, 4}, w, h);
    EXPECT_NEAR(topRight.x, static_cast<float>(w), 1e-3f);
    EXPECT_NEAR(topRight.y, 0.0f, 1e-3f);
    const Vec2 bottomLeft = camera.WorldToScreen({2 - halfWidth, -6}, w, h);
    EXPECT_NEAR(bottomLeft.x, 0.0f, 1e-3f);
    EXPECT_NEAR(bottomLeft.y, static_cast<float>(h), 1e-3f);

    // The last two points lie outside the view, at y = 7.25 and y = -20, so the mapping must not
    // clamp to the screen or the way back would miss them.
    for (const Vec2 p : {Vec2{0, 0}, Vec2{-3.5f, 7.25f}, Vec2{10, -20}}) {
        const Vec2 back = camera.ScreenToWorld(camera.WorldToScreen(p, w, h), w, h);
        EXPECT_NEAR(back.x, p.x, 1e-4f);
        EXPECT_NEAR(back.y, p.y, 1e-4f);
    }
}

// One shape is the other turned on its side, so a mapping that mixed up width and height would
// fail.
INSTANTIATE_TEST_SUITE_P(Shapes, CameraMapping, ::testing::Values(ScreenShape{1080, 1920}, ScreenShape{1920, 1080}));

TEST(CameraMain, IsTheFirstEnabledCameraStillAlive) {
    Scene scene;
    Camera& first = scene.CreateObject("First").AddComponent<Camera>();
    Camera& second = scene.CreateObject("Second").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    first.SetEnabled(true);
    // The first camera is enabled again beforehand, so being disabled can't be why it is passed
    // over. No tick runs between Destroy and the check: a destroyed camera must stop counting at
    // once.
    scene.Destroy(first.Object());
    EXPECT_EQ(Camera::Main(), &second);
}

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scene.SetSortingLayers({"Background", "Default", "Characters"});
        Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
        camera.orthographicSize = 5;  // 192 pixels per unit on 1080x1920
        camera.backgroundColor = {0.1f, 0.2f, 0.3f, 1};
        // 128 pixels at 128 pixels per unit make each sprite one unit wide, which is 192 pixels on
        // the 1080x1920 screen. The pivot is the centre unless a test changes it.
        for (Sprite& s : sprites) s = Sprite{"", 128, 128, 128.0f, {0.5f, 0.5f}};
    }

    // The index picks the sprite and so becomes the renderer's identity in DrawnSprites. Renderers
    // equal in layer and order are drawn in hierarchy order, so the order of these calls matters
    // to the sorting test.
    SpriteRenderer& Renderer(const char* name, int sprite, const char* layer, int order, SceneObject* parent = nullptr) {
        SpriteRenderer& r = scene.CreateObject(name, parent).AddComponent<SpriteRenderer>();
        r.sprite = &sprites[sprite];
        r.sortingLayer = layer;
        r.orderInLayer = order;
        return r;
    }

    // Turns each drawn sprite's address back into its index by subtracting the start of the array,
    // which holds because Renderer hands out pointers into that same array. Commands of other
    // kinds are skipped.
    std::vector<int> DrawnSprites() {
        BuildDrawList(scene, 1080, 1920, list);
        std::vector<int> drawn;
        for (const DrawCommand& c : list.commands)
            if (const auto* d = std::get_if<DrawSprite>(&c)) drawn.push_back(static_cast<int>(d->sprite - sprites.data()));
        return drawn;
    }

    // The reference points into the shared list, which the next build rewrites, so callers that
    // build again copy the command first. A wrong count is recorded as a failure; an empty list
    // then throws from at(), and a command of another kind throws from std::get.
    const DrawSprite& OnlySprite() {
        BuildDrawList(scene, 1080, 1920, list);
        EXPECT_EQ(list.commands.size(), 1u);
        return std::get<DrawSprite>(list.commands.at(0));
    }

    // Declared before the scene, so the sprites are destroyed after it and the renderers' pointers
    // stay valid for the scene's whole life.
    std::array<Sprite, 8> sprites{};
    Scene scene;
    DrawList list;
};

TEST_F(FrameFixture, WorldSortsByLayerThenOrderThenHierarchy) {
    Renderer("A", 0, "Characters", -5);
    Renderer("B", 1, "Background", 5);
    Renderer("C", 2, "Default", 1);
    SpriteRenderer& parent = Renderer("D", 3, "Default", 0);
    Renderer("E", 4, "NoSuchLayer", 0);  // counts as the first layer
    Renderer("F", 5, "Default", 0, &parent.Object());
    Renderer("G", 6, "Default", 0);
    Renderer("Hidden", 7, "Default", 0).SetEnabled(false);
    // The layer outweighs the order: A comes last despite its -5, because Characters is the last
    // layer. E shares the Background layer with B and goes first, 0 before 5. In Default, D, its
    // child F and then G tie at 0 and keep hierarchy order, and C follows with 1.
    EXPECT_EQ(DrawnSprites(), (std::vector<int>{4, 1, 3, 5, 6, 2, 0}));
    EXPECT_EQ(list.clear, (Color{0.1f, 0.2f, 0.3f, 1}));

    parent.Object().SetActive(false);  // hides its child too
    EXPECT_EQ(DrawnSprites(), (std::vector<int>{4, 1, 6, 2, 0}));
}

TEST_F(FrameFixture, PlacesTheSpriteAtItsPivotAndMirrorsANegativeScale) {
    sprites[0].pivot = {0.25f, 0.0f};  // a quarter in from the left, on the bottom edge
    SpriteRenderer& r = Renderer("Imp", 0, "Default", 0);
    SceneObject& imp = r.Object();
    // The camera stands at the origin, so one unit to the right is 540 + 192 = 732, and y = 0 is
    // the middle row, 960.
    imp.GetTransform().SetPosition({1, 0, 0});  // screen (732, 960)

    DrawSprite d = OnlySprite();
    EXPECT_FALSE(d.flipX);
    EXPECT_FLOAT_EQ(d.w, 192);
    EXPECT_FLOAT_EQ(d.x, 732 - 48);
    // The pivot is on the bottom edge and y is the top of the box, so the whole height of 192 lies
    // above row 960.
    EXPECT_FLOAT_EQ(d.y, 960 - 192);
    EXPECT_FLOAT_EQ(d.pivotX, 48);

    imp.GetTransform().SetLocalScale({-2, 1, 1});
    d = OnlySprite();
    EXPECT_TRUE(d.flipX);
    EXPECT_FLOAT_EQ(d.w, 384);
    EXPECT_FLOAT_EQ(d.x, 732 - 288);  // the pivot is now a quarter in from the right
    // The pivot is measured from the left edge of the box as drawn. Mirrored, it sits three
    // quarters across: 0.75 * 384 = 288.
    EXPECT_FLOAT_EQ(d.pivotX, 288);

    // A mirrored parent mirrors its children (lossy scale).
    imp.GetTransform().SetLocalScale({1, 1, 1});
    SceneObject& holder = scene.CreateObject("Holder");
    holder.GetTransform().SetLocalScale({-1, 1, 1});
    SpriteRenderer& held = Renderer("Held", 1, "Default", 0, &holder);
    // Imp is switched off so that Held is the single command OnlySprite expects. Held has no
    // negative scale of its own, so the flip it shows must come from the holder.
    r.SetEnabled(false);
    (void)held;
    EXPECT_TRUE(OnlySprite().flipX);
}

TEST_F(FrameFixture, UiDrawsAfterTheWorldWithScaledTextAndTheDisabledLook) {
    // The high order shows that sorting within the world can't lift a sprite above the UI: it is
    // still the first command.
    Renderer("World", 0, "Default", 100);
    SceneObject& root = scene.CreateObject("Canvas");
    root.AddComponent<Canvas>();  // reference 1080x1920: scale 0.5 on 540x960
    SceneObject& label = scene.CreateObject("Label", &root);
    label.AddComponent<UIRect>().size = {400, 100};
    Text& text = label.AddComponent<Text>();
    text.text = "0";
    text.fontSize = 64;
    SceneObject& pay = scene.CreateObject("Pay", &root);
    pay.AddComponent<UIRect>();
    Image& image = pay.AddComponent<Image>();
    image.sprite = &sprites[1];
    image.color = {1, 1, 1, 1};
    Button& button = pay.AddComponent<Button>();
    SceneObject& close = scene.CreateObject("Close", &root);
    close.AddComponent<UIRect>();
    close.AddComponent<Image>().color = {1, 0, 0, 1};
    Button& closeButton = close.AddComponent<Button>();
    closeButton.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};

    // The two buttons cover both disabled looks. Pay has a sprite to swap in, while Close has none
    // and is tinted by its disabled colour instead.
    button.disabledSprite = &sprites[2];
    button.SetInteractable(false);
    closeButton.SetInteractable(false);
    BuildDrawList(scene, 540, 960, list);
    ASSERT_EQ(list.commands.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<DrawSprite>(list.commands[0]));
    const auto& drawnText = std::get<DrawText>(list.commands[1]);
    EXPECT_EQ(drawnText.text, "0");
    EXPECT_FLOAT_EQ(drawnText.pixelSize, 32);
    EXPECT_FLOAT_EQ(drawnText.w, 200);
    EXPECT_EQ(std::get<DrawSprite>(list.commands[2]).sprite, &sprites[2]);
    // An image without a sprite becomes a plain rectangle. Its colour is multiplied channel by
    // channel with the disabled one, alpha included: {1, 0, 0, 1} times 0.5 gives {0.5, 0, 0,
    // 0.5}.
    EXPECT_EQ(std::get<DrawRect>(list.commands[3]).color, (Color{0.5f, 0, 0, 0.5f}));

    button.SetInteractable(true);
    BuildDrawList(scene, 540, 960, list);
    ASSERT_EQ(list.commands.size(), 4u);
    EXPECT_EQ(std::get<DrawSprite>(list.commands[2]).sprite, &sprites[1]);
}

// A label in a panel that opens keeps the size it has open and is drawn scaled with the panel,
// so its texture is made once instead of at every step of the tween; at rest it is drawn at
// its size, unscaled. A steady frame rewrites the last one's label in place.
TEST_F(FrameFixture, ATweeningPanelsLabelKeepsItsOpenSizeAndIsDrawnScaled) {
    // At 1/64 second a tick, the tween's 0.125 seconds last exactly eight ticks, the length of the
    // loop below. Both numbers are exact in binary, so rounding can't add a ninth.
    Time::Reset(1.0f / 64.0f);
    SceneObject& root = scene.CreateObject("Canvas");
    root.AddComponent<Canvas>();  // 0.5 on 540x960
    SceneObject& panel = scene.CreateObject("Panel", &root);
    panel.AddComponent<UIRect>().size = {600, 200};
    UITween& tween = panel.AddComponent<UITween>();
    tween.duration = 0.125f;
    tween.closedScale = 0.5f;
    SceneObject& label = scene.CreateObject("Label", &panel);
    label.AddComponent<UIRect>().size = {400, 100};
    Text& text = label.AddComponent<Text>();
    // A short string may be stored inside the string object itself, where its address would say
    // nothing about reuse. This one needs a heap buffer, so an unchanged data() pointer later
    // shows that the buffer was kept.
    text.text = "a label longer than a short string's own room";
    text.fontSize = 64;

    tween.Toggle();
    for (int tick = 1; tick <= 8; ++tick) {
        SCOPED_TRACE(tick);
        scene.Tick();
        BuildDrawList(scene, 540, 960, list);
        ASSERT_EQ(list.commands.size(), 1u);
        const auto& drawn = std::get<DrawText>(list.commands[0]);
        const float scale = panel.GetTransform().LocalScale().y;
        // The font size stays at 64 * 0.5 = 32 at every step, and the panel's scale travels
        // separately in the command. The box does shrink: at a panel scale of 0.75 it would be 150
        // wide instead of 200.
        EXPECT_NEAR(drawn.pixelSize, 32, 1e-3);
        if (tween.IsAnimating()) {
            EXPECT_LT(scale, 1.0f);
            EXPECT_FLOAT_EQ(drawn.scale, scale);
            EXPECT_NEAR(drawn.w, 200 * scale, 1e-3);  // the box scales with the panel
        } else {
            EXPECT_EQ(drawn.scale, 1.0f);
        }
    }
    ASSERT_FALSE(tween.IsAnimating());
    // The pointer is kept for comparison and is never read through, so it does no harm if the next
    // build replaces the buffer.
    const char* storage = std::get<DrawText>(list.commands[0]).text.data();
    BuildDrawList(scene, 540, 960, list);
    EXPECT_EQ(std::get<DrawText>(list.commands[0]).text.data(), storage);
    Time::Reset();
}

// A backend that only records the audio calls.
class AudioRecorder : public Backend {
public:
    struct Played {
        const AudioClip* clip;
        bool loop;
        float volume;
    };
    std::vector<Played> played;
    std::vector<std::pair<int, float>> volumes;
    std::vector<int> stopped;

    BackendEvents Poll(InputFrame&) override { return {}; }
    int ScreenWidth() const override { return 1080; }
    int ScreenHeight() const override { return 1920; }
    bool IsRealTime() const override { return false; }
    void Present(const DrawList&) override {}
    bool SaveScreenshot(const DrawList&, const std::string&, std::string&) override { return false; }
    // The channel returned is the number of plays so far, so the first play gets 1 and the second
    // 2. No number is used twice, which lets the test tell which play a later volume or stop call
    // meant.
    int PlayClip(const AudioClip& clip, bool loop, float volume) override {
        played.push_back({&clip, loop, volume});
        return static_cast<int>(played.size());
    }
    void SetChannelVolume(int channel, float volume) override { volumes.emplace_back(channel, volume); }
    void StopChannel(int channel) override { stopped.push_back(channel); }
    void OpenUrl(const std::string&) override {}
    void SetFullscreen(bool) override {}
};

TEST(AudioSourceState, IsKeptWithoutABackendAndMirroredToOne) {
    // The source and the recorder keep pointers to the clips, so both are declared first and
    // outlive them.
    const AudioClip menu{"music/menu.ogg"};
    const AudioClip game{"music/game.ogg"};
    Scene scene;
    AudioSource& source = scene.CreateObject("Music").AddComponent<AudioSource>();
    source.SetClip(&menu);
    source.Play();
    source.SetVolume(1.5f);
    EXPECT_TRUE(source.IsPlaying());
    // The volume is limited to 1, so the 1.5 set above reads back as 1.
    EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
    EXPECT_EQ(AudioSource::Current(), &source);

    AudioRecorder backend;
    Backend::SetCurrent(&backend);
    source.SetClip(&game);
    // Nothing has been played on this backend yet, so this volume is stored and handed over with
    // the next play. That is why the recorder sees one volume change, the later 0.25 on channel 1.
    source.SetVolume(0.5f);
    source.Play();
    source.SetVolume(0.25f);
    source.Play();  // from the start: the old channel stops first
    source.Stop();
    // The backend is a local that is destroyed before the scene, so it must not stay the current
    // one while the source can still reach it.
    Backend::SetCurrent(nullptr);

    ASSERT_EQ(backend.played.size(), 2u);
    EXPECT_EQ(backend.played[0].clip, &game);
    EXPECT_TRUE(backend.played[0].loop);
    EXPECT_FLOAT_EQ(backend.played[0].volume, 0.5f);
    EXPECT_EQ(backend.volumes, (std::vector<std::pair<int, float>>{{1, 0.25f}}));
    // Channel 1 is stopped by the second Play and channel 2 by Stop.
    EXPECT_EQ(backend.stopped, (std::vector<int>{1, 2}));
    EXPECT_FALSE(source.IsPlaying());

    scene.Destroy(source.Object());
    scene.Tick();
    EXPECT_EQ(AudioSource::Current(), nullptr);
}

}  // namespace
}  // namespace engine
