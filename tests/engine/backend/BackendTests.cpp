// The backends and the loop: software screenshots show what the draw list says (placement,
// flips, rotation about the pivot, tint, blending, text alignment), the text cache forgets
// labels no longer drawn, the headless backend keeps audio state, and the Application runs
// the right ticks headless and paced by a (fake) real clock with a window.
#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/backend/SoftwareScreenshot.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/runtime/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Links.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/runtime/Session.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

constexpr Rgb Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255}, White{255, 255, 255}, Black{0, 0, 0};

using murk::testing::TempFolder;

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr LoadRgba(const fs::path& file) {
    SurfacePtr loaded(IMG_Load(file.c_str()), &SDL_FreeSurface);
    if (!loaded) return {nullptr, &SDL_FreeSurface};
    return {SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface};
}

Rgb PixelAt(const SDL_Surface& surface, int x, int y) {
    const auto* row = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch;
    const Uint8* p = row + x * 4;
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult ColourNear(const SDL_Surface& surface, int x, int y, Rgb expected, int tolerance = 4) {
    const Rgb got = PixelAt(surface, x, y);
    if (std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
        std::abs(got.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g
                                         << ", " << got.b << "), expected (" << expected.r << ", " << expected.g
                                         << ", " << expected.b << ")";
}

// A 16x16 sprite in four quadrants (top-left red, top-right green, bottom-left blue,
// bottom-right white), so every flip and quarter turn puts a different colour in each corner.
void WriteQuadrantSprite(const fs::path& file) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface);
    ASSERT_TRUE(surface);
    const Uint32 colours[4] = {SDL_MapRGBA(surface->format, 255, 0, 0, 255), SDL_MapRGBA(surface->format, 0, 255, 0, 255),
                               SDL_MapRGBA(surface->format, 0, 0, 255, 255),
                               SDL_MapRGBA(surface->format, 255, 255, 255, 255)};
    for (int q = 0; q < 4; ++q) {
        SDL_Rect r{(q % 2) * 8, (q / 2) * 8, 8, 8};
        SDL_FillRect(surface.get(), &r, colours[q]);
    }
    fs::create_directories(file.parent_path());
    ASSERT_EQ(IMG_SavePNG(surface.get(), file.c_str()), 0) << IMG_GetError();
}

bool DefaultFontInstalled() { return fs::exists(SdlRenderer::DefaultFontPath) && fs::exists(SdlRenderer::DefaultBoldFontPath); }

// Log lines go to a list for the test's life.
class CapturedLog {
public:
    CapturedLog() {
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
    }
    ~CapturedLog() { Log::SetSink({}); }
    std::vector<std::string> errors;
};

// Backends set the screen size; later tests expect the one they found.
class ScreenSizeGuard {
public:
    ~ScreenSizeGuard() { Screen::SetSize(m_width, m_height); }

private:
    int m_width = Screen::Width(), m_height = Screen::Height();
};

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldRoot = Assets::Root();
        Assets::SetRoot(m_folder.Path().string());
        WriteQuadrantSprite(m_folder.Path() / "sprites" / "quadrants.png");
        m_sprite.path = "sprites/quadrants.png";
        m_sprite.width = m_sprite.height = 16;
    }
    void TearDown() override { Assets::SetRoot(m_oldRoot); }

    SurfacePtr Shoot(const DrawList& frame, int width, int height) {
        const fs::path file = m_folder.Path() / "shot.png";
        std::string error;
        EXPECT_TRUE(SaveSoftwareScreenshot(frame, width, height, file.string(), error)) << error;
        SurfacePtr surface = LoadRgba(file);
        EXPECT_TRUE(surface) << IMG_GetError();
        if (surface) {
            EXPECT_EQ(surface->w, width);
            EXPECT_EQ(surface->h, height);
        }
        return surface;
    }

    TempFolder m_folder;
    std::string m_oldRoot;
    Sprite m_sprite;
};

TEST_F(ScreenshotTest, RectsAreFilledAndBlendedOverTheClearColour) {
    DrawList frame;
    frame.clear = {0, 0, 0, 1};
    frame.commands.push_back(DrawRect{10, 10, 40, 30, {1, 0, 0, 1}});
    frame.commands.push_back(DrawRect{30, 20, 40, 30, {0, 0, 1, 0.5f}});  // half over the red one
    SurfacePtr shot = Shoot(frame, 100, 80);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(ColourNear(*shot, 15, 15, Red));
    EXPECT_TRUE(ColourNear(*shot, 40, 30, {128, 0, 128}));  // blue at half over red
    EXPECT_TRUE(ColourNear(*shot, 60, 45, {0, 0, 128}));    // blue at half over black
    EXPECT_TRUE(ColourNear(*shot, 90, 70, Black));
    EXPECT_TRUE(ColourNear(*shot, 9, 9, Black));  // the edge is where the rect says
}

// Each case draws the quadrant sprite into a 40x40 box at (x, y) and probes four points.
struct SpriteCase {
    const char* name;
    float rotation;
    float pivotX, pivotY;
    bool flipX, flipY;
    Color color;
    struct Probe {
        int dx, dy;  // from the box's top-left
        Rgb expected;
    } probes[4];
};

const SpriteCase SpriteCases[] = {
    {"plain", 0, 20, 20, false, false, {1, 1, 1, 1}, {{10, 10, Red}, {30, 10, Green}, {10, 30, Blue}, {30, 30, White}}},
    {"flipX", 0, 20, 20, true, false, {1, 1, 1, 1}, {{10, 10, Green}, {30, 10, Red}, {10, 30, White}, {30, 30, Blue}}},
    {"flipY", 0, 20, 20, false, true, {1, 1, 1, 1}, {{10, 10, Blue}, {30, 10, White}, {10, 30, Red}, {30, 30, Green}}},
    // A quarter turn clockwise about the centre: the top-left corner goes to the top-right.
    {"turn about centre", 90, 20, 20, false, false, {1, 1, 1, 1},
     {{10, 10, Blue}, {30, 10, Red}, {10, 30, White}, {30, 30, Green}}},
    // About the top-left corner the whole box swings to the left of that corner.
    {"turn about corner", 90, 0, 0, false, false, {1, 1, 1, 1},
     {{-10, 10, Red}, {-10, 30, Green}, {-30, 10, Blue}, {10, 10, Black}}},
    {"tinted blue", 0, 20, 20, false, false, {0, 0, 1, 1}, {{10, 10, Black}, {30, 10, Black}, {10, 30, Blue}, {30, 30, Blue}}},
    {"half transparent", 0, 20, 20, false, false, {1, 1, 1, 0.5f},
     {{10, 10, {128, 0, 0}}, {30, 10, {0, 128, 0}}, {10, 30, {0, 0, 128}}, {30, 30, {128, 128, 128}}}},
};

TEST_F(ScreenshotTest, SpritesArePlacedFlippedTurnedAndTinted) {
    DrawList frame;
    frame.clear = {0, 0, 0, 1};
    const int cell = 100;
    for (std::size_t i = 0; i < std::size(SpriteCases); ++i) {
        const SpriteCase& c = SpriteCases[i];
        DrawSprite s;
        s.sprite = &m_sprite;
        s.x = static_cast<float>(static_cast<int>(i) * cell + 50);
        s.y = 30;
        s.w = s.h = 40;
        s.rotation = c.rotation;
        s.pivotX = c.pivotX;
        s.pivotY = c.pivotY;
        s.flipX = c.flipX;
        s.flipY = c.flipY;
        s.color = c.color;
        frame.commands.push_back(s);
    }
    SurfacePtr shot = Shoot(frame, static_cast<int>(std::size(SpriteCases)) * cell, 100);
    ASSERT_TRUE(shot);
    for (std::size_t i = 0; i < std::size(SpriteCases); ++i) {
        const SpriteCase& c = SpriteCases[i];
        SCOPED_TRACE(c.name);
        for (const auto& probe : c.probes)
            EXPECT_TRUE(ColourNear(*shot, static_cast<int>(i) * cell + 50 + probe.dx, 30 + probe.dy, probe.expected, 6));
    }
}

TEST_F(ScreenshotTest, ScaledSpritesAreSmoothedNotBlocky) {
    // Magnified 8 times, the red-green border of the sprite is a gradient with linear filtering;
    // nearest sampling would jump from red to green between two neighbouring pixels.
    DrawList frame;
    frame.commands.push_back(DrawSprite{&m_sprite, 0, 0, 128, 128, 0, 64, 64, false, false, {1, 1, 1, 1}});
    SurfacePtr shot = Shoot(frame, 128, 128);
    ASSERT_TRUE(shot);
    const Rgb mid = PixelAt(*shot, 62, 20);
    EXPECT_GT(mid.r, 20);
    EXPECT_GT(mid.g, 20);
}

TEST_F(ScreenshotTest, AMissingSpriteIsReportedAndTheRestIsDrawn) {
    CapturedLog log;
    Sprite missing{"sprites/nowhere.png", 16, 16};
    DrawList frame;
    frame.commands.push_back(DrawSprite{&missing, 0, 0, 20, 20});
    frame.commands.push_back(DrawSprite{&missing, 0, 0, 20, 20});
    frame.commands.push_back(DrawRect{20, 0, 20, 20, {0, 1, 0, 1}});
    SurfacePtr shot = Shoot(frame, 40, 20);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(ColourNear(*shot, 30, 10, Green));
    ASSERT_EQ(log.errors.size(), 1u);  // once per file, not once per draw
    EXPECT_NE(log.errors[0].find("sprites/nowhere.png"), std::string::npos) << log.errors[0];
}

TEST_F(ScreenshotTest, AnUnwritablePathFailsNamingTheFile) {
    const std::string path = (m_folder.Path() / "no-such-folder" / "shot.png").string();
    std::string error;
    EXPECT_FALSE(SaveSoftwareScreenshot(DrawList{}, 10, 10, path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

// The columns and rows holding bright pixels inside a box.
struct Extent {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
Extent BrightExtent(const SDL_Surface& s, int x0, int y0, int w, int h) {
    Extent e;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (PixelAt(s, x, y).r > 128) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
    return e;
}

TEST_F(ScreenshotTest, TextIsAlignedInItsBoxAndCentredVertically) {
    if (!DefaultFontInstalled()) GTEST_SKIP() << "the DejaVu fonts are not installed";
    const int boxX = 20, boxW = 360, boxH = 80;
    DrawList frame;
    for (int align = 0; align < 3; ++align) {
        DrawText t;
        t.text = "HHHH";
        t.pixelSize = 40;
        t.x = boxX;
        t.y = static_cast<float>(align * 100);
        t.w = boxW;
        t.h = boxH;
        t.align = align;
        t.bold = align == 1;
        t.color = {1, 0, 0, 1};
        frame.commands.push_back(t);
    }
    SurfacePtr shot = Shoot(frame, 400, 300);
    ASSERT_TRUE(shot);
    for (int align = 0; align < 3; ++align) {
        SCOPED_TRACE(align);
        const int boxY = align * 100;
        const Extent e = BrightExtent(*shot, 0, boxY, 400, 100);
        ASSERT_GE(e.right, 0) << "no text drawn";
        EXPECT_GT(e.right - e.left, 60);  // four capitals at 40 px
        EXPECT_EQ(PixelAt(*shot, (e.left + e.right) / 2, (e.top + e.bottom) / 2).g, 0);  // tinted red
        if (align == 0) {
            EXPECT_NEAR(e.left, boxX, 6);
        } else if (align == 1) {
            EXPECT_NEAR((e.left + e.right) / 2.0, boxX + boxW / 2.0, 3);
        } else {
            EXPECT_NEAR(e.right, boxX + boxW, 6);
        }
        // Capitals sit above the baseline, so their middle is a little above the line's.
        EXPECT_NEAR((e.top + e.bottom) / 2.0, boxY + boxH / 2.0, 8);
    }
}

TEST_F(ScreenshotTest, TextCacheForgetsLabelsNoLongerDrawn) {
    if (!DefaultFontInstalled()) GTEST_SKIP() << "the DejaVu fonts are not installed";
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface);
    ASSERT_TRUE(surface);
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(SDL_CreateSoftwareRenderer(surface.get()),
                                                                           &SDL_DestroyRenderer);
    ASSERT_TRUE(renderer);
    SdlRenderer drawing(renderer.get());
    DrawList frame;
    frame.commands.resize(2);
    // A score that changes every frame next to a label that never does, in changing colours.
    for (int i = 0; i < 400; ++i) {
        frame.commands[0] = DrawText{std::to_string(i), nullptr, 20, 0, 0, 64, 16, 1, false, {1, 1, 1, 1}};
        frame.commands[1] = DrawText{"Score", nullptr, 20, 0, 16, 64, 16, 1, false, {i % 2 ? 1.0f : 0.0f, 1, 1, 1}};
        drawing.Draw(frame);
    }
    EXPECT_LE(drawing.CachedTextCount(), SdlRenderer::TextIdleFrames + 62);
    // A panel opening grows its label through every size, each needing a font of its own.
    for (int size = 1; size <= 60; ++size) {
        frame.commands[1] = DrawText{"Score", nullptr, static_cast<float>(size), 0, 16, 64, 16, 1, false, {}};
        drawing.Draw(frame);
    }
    EXPECT_LE(drawing.OpenFontCount(), SdlRenderer::TextIdleFrames + 62);
    // When nothing changes any more, only the two labels on screen stay.
    for (std::uint64_t i = 0; i < SdlRenderer::TextIdleFrames + 61; ++i) drawing.Draw(frame);
    EXPECT_EQ(drawing.CachedTextCount(), 2u);
    EXPECT_EQ(drawing.OpenFontCount(), 0u);  // their textures are made; no font is needed
}

// A window's drawing composes the leading sprites that hold still into one picture and copies
// it each frame: the pixels must be those of drawing every sprite, before and after it is
// composed, when one of the composed sprites moves (it is composed anew without it) and in the
// frames in between.
TEST_F(ScreenshotTest, AWindowComposesItsStillSpritesIntoTheVeryPictureItWouldDraw) {
    struct Target {
        SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 100, 80, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface};
        std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer{
            surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr, &SDL_DestroyRenderer};
    };
    Target window, plain;
    ASSERT_TRUE(window.renderer && plain.renderer);
    SdlRenderer windowDrawing(window.renderer.get(), SdlRenderer::Options{.forWindow = true});
    SdlRenderer plainDrawing(plain.renderer.get());

    DrawList frame;
    frame.clear = {0.1f, 0.2f, 0.3f, 1};
    DrawSprite still;
    still.sprite = &m_sprite;
    still.x = 5, still.y = 5, still.w = 40, still.h = 40;
    still.color = {1, 1, 1, 0.75f};
    DrawSprite mover = still;
    mover.x = 50, mover.y = 10, mover.w = 30, mover.h = 30;
    mover.color = {1, 0.5f, 1, 0.5f};
    frame.commands = {still, mover, DrawRect{20, 50, 60, 20, {0, 1, 0, 0.5f}}};

    const auto samePicture = [&](int step) -> ::testing::AssertionResult {
        windowDrawing.Draw(frame);
        plainDrawing.Draw(frame);
        SDL_RenderFlush(window.renderer.get());
        SDL_RenderFlush(plain.renderer.get());
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                const Rgb a = PixelAt(*window.surface, x, y), b = PixelAt(*plain.surface, x, y);
                if (a.r != b.r || a.g != b.g || a.b != b.b)
                    return ::testing::AssertionFailure() << "frame " << step << ": pixel (" << x << ", " << y << ")";
            }
        return ::testing::AssertionSuccess();
    };

    for (int step = 0; step < SdlRenderer::StillFrames + 2; ++step) ASSERT_TRUE(samePicture(step));
    EXPECT_EQ(windowDrawing.BackdropCount(), 2u);
    EXPECT_EQ(windowDrawing.BackdropsComposed(), 1);

    // The second sprite moves every frame from now on: only the first stays in the picture.
    for (int step = 0; step < SdlRenderer::StillFrames + 2; ++step) {
        std::get<DrawSprite>(frame.commands[1]).x = static_cast<float>(50 - step % 7);
        ASSERT_TRUE(samePicture(step));
    }
    EXPECT_EQ(windowDrawing.BackdropCount(), 1u);
    EXPECT_EQ(windowDrawing.BackdropsComposed(), 2);
}

TEST(HeadlessBackendTest, KeepsAudioStateSilentlyAndIgnoresStaleHandles) {
    ScreenSizeGuard screen;
    HeadlessBackend backend(320, 480);
    EXPECT_EQ(Screen::Width(), 320);
    EXPECT_EQ(Screen::Height(), 480);
    EXPECT_FALSE(backend.IsRealTime());

    const AudioClip music{"music/menu.ogg"}, jingle{"music/start.ogg"};
    const int a = backend.PlayClip(music, true, 1.5f);
    const int b = backend.PlayClip(jingle, false, 0.25f);
    ASSERT_NE(a, b);
    ASSERT_NE(backend.Channel(a), nullptr);
    EXPECT_EQ(backend.Channel(a)->clipPath, "music/menu.ogg");
    EXPECT_TRUE(backend.Channel(a)->loop);
    EXPECT_FLOAT_EQ(backend.Channel(a)->volume, 1.0f);  // clamped to 0..1
    EXPECT_FALSE(backend.Channel(b)->loop);

    backend.SetChannelVolume(a, 0.3f);
    backend.StopChannel(b);
    backend.SetChannelVolume(-1, 0.0f);  // "no channel" touches nothing
    backend.StopChannel(-1);
    backend.StopChannel(12345);
    EXPECT_FLOAT_EQ(backend.Channel(a)->volume, 0.3f);
    EXPECT_TRUE(backend.Channel(a)->playing);
    EXPECT_FALSE(backend.Channel(b)->playing);
    EXPECT_EQ(backend.Channel(-1), nullptr);
    EXPECT_EQ(backend.Channel(12345), nullptr);

    InputFrame input;
    const BackendEvents events = backend.Poll(input);
    EXPECT_TRUE(input.fingers.empty());
    EXPECT_FALSE(events.quitRequested);
}

TEST(BackendTest, ABackendGoingAwayStopsBeingCurrent) {
    auto backend = CreateHeadlessBackend(10, 10);
    Backend::SetCurrent(backend.get());
    EXPECT_EQ(Backend::Current(), backend.get());
    backend.reset();
    EXPECT_EQ(Backend::Current(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The loop

// Records, every tick, what Input says.
class InputProbe : public Component {
public:
    struct Seen {
        std::int64_t tick;
        int touches;
        TouchPhase phase;
        Vec2 position;
        bool leftDown;
    };
    std::vector<Seen> seen;
    void OnFrame() override {
        Seen s{Time::Tick(), Input::TouchCount(), TouchPhase::Began, {}, Input::GetKeyDown(Key::Left)};
        if (s.touches > 0) {
            s.phase = Input::GetTouch(0).phase;
            s.position = Input::GetTouch(0).position;
        }
        seen.push_back(s);
    }
};

// A headless backend that can play a window: scripted window events per poll, a fake real
// clock advanced by each presented frame, and the links it was asked to open.
class ScriptedBackend : public HeadlessBackend {
public:
    ScriptedBackend() : HeadlessBackend(200, 100) {}
    bool realTime = false;
    std::vector<double> frameSeconds;  // real time each frame takes; the run quits after the last
    std::vector<BackendEvents> events;  // per poll
    double clock = 100.0;
    std::vector<std::int64_t> ticksAtPresent;
    std::vector<std::string> opened;
    std::vector<bool> fullscreenCalls;

    bool IsRealTime() const override { return realTime; }
    BackendEvents Poll(InputFrame&) override {
        const std::size_t poll = m_polls++;
        BackendEvents e = poll < events.size() ? events[poll] : BackendEvents{};
        if (realTime && poll >= frameSeconds.size()) e.quitRequested = true;
        return e;
    }
    void Present(const DrawList& frame) override {
        HeadlessBackend::Present(frame);
        ticksAtPresent.push_back(Time::Tick());
        if (ticksAtPresent.size() <= frameSeconds.size()) clock += frameSeconds[ticksAtPresent.size() - 1];
    }
    void OpenUrl(const std::string& url) override { opened.push_back(url); }
    void SetFullscreen(bool fullscreen) override {
        HeadlessBackend::SetFullscreen(fullscreen);
        fullscreenCalls.push_back(fullscreen);
    }

    // Ticks run in each frame, from the tick counts seen at each Present.
    std::vector<int> TicksPerFrame() const {
        std::vector<int> perFrame;
        std::int64_t before = 0;
        for (std::int64_t t : ticksAtPresent) {
            perFrame.push_back(static_cast<int>(t - before));
            before = t;
        }
        return perFrame;
    }

private:
    std::size_t m_polls = 0;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { probe = &scene.CreateObject("Probe").AddComponent<InputProbe>(); }

    const Session session;  // first in, last out: the scene goes before the state is cleared
    ScreenSizeGuard screen;
    ScriptedBackend backend;
    Scene scene;
    InputProbe* probe = nullptr;
};

struct TickCase {
    float tickSeconds;
    double quitAfter;
    std::int64_t ticks;
};

TEST_F(ApplicationTest, HeadlessRunsTheTicksThatFillTheGameTime) {
    const TickCase cases[] = {{1.0f / 60, 1.0, 60}, {1.0f / 60, 0.5, 30}, {1.0f / 60, 2.5, 150}, {1.0f / 30, 1.0, 30},
                              {1.0f / 60, 0.0, 0},  {1.0f / 60, 0.01, 1}};
    for (const TickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "tick " << c.tickSeconds << " quit after " << c.quitAfter);
        Time::Reset(1.0f / 60);
        ApplicationSettings settings;
        settings.tickSeconds = c.tickSeconds;
        settings.quitAfterSeconds = c.quitAfter;
        Application app(backend, scene, settings);
        EXPECT_TRUE(app.Run());
        EXPECT_EQ(Time::Tick(), c.ticks);
        EXPECT_FLOAT_EQ(Time::FrameTime(), c.tickSeconds);
    }
    EXPECT_EQ(backend.PresentCount(), 0);  // headless draws nothing it is not asked for
}

TEST_F(ApplicationTest, TheInputHookFeedsInputBeforeEachTick) {
    ApplicationSettings settings;
    settings.quitAfterSeconds = 8.0 / 60;
    Application app(backend, scene, settings);
    app.SetInputHook([](InputFrame& frame) {
        using Kind = InputFrame::FingerEvent::Kind;
        if (Time::Tick() == 0) frame.keys.push_back({Key::Left, true});
        if (Time::Tick() == 2) frame.fingers.push_back({Kind::Down, 7, {50, 40}});
        if (Time::Tick() == 5) frame.fingers.push_back({Kind::Up, 7, {60, 40}});
    });
    ASSERT_TRUE(app.Run());
    ASSERT_EQ(probe->seen.size(), 8u);
    EXPECT_TRUE(probe->seen[0].leftDown);
    EXPECT_FALSE(probe->seen[1].leftDown);
    EXPECT_EQ(probe->seen[1].touches, 0);
    EXPECT_EQ(probe->seen[2].touches, 1);  // the third tick
    EXPECT_EQ(probe->seen[2].phase, TouchPhase::Began);
    EXPECT_EQ(probe->seen[2].position, (Vec2{50, 40}));
    EXPECT_EQ(probe->seen[3].phase, TouchPhase::Stationary);
    EXPECT_EQ(probe->seen[5].phase, TouchPhase::Ended);
    EXPECT_EQ(probe->seen[6].touches, 0);
}

TEST_F(ApplicationTest, StopAndAQuitRequestEndTheRun) {
    {
        Application app(backend, scene, {});  // no time limit
        app.SetInputHook([&app](InputFrame&) {
            if (Time::Tick() == 10) app.Stop();
        });
        ASSERT_TRUE(app.Run());
        EXPECT_EQ(Time::Tick(), 11);  // the tick under way finishes
    }
    {
        Time::Reset();
        ScriptedBackend closing;
        closing.events.resize(4);
        closing.events[3].quitRequested = true;
        Application app(closing, scene, {});
        ASSERT_TRUE(app.Run());
        EXPECT_EQ(Time::Tick(), 3);
    }
}

TEST_F(ApplicationTest, F11FromTheHookOrTheBackendTogglesFullScreen) {
    ApplicationSettings settings;
    settings.quitAfterSeconds = 5.0 / 60;
    backend.events.resize(4);
    backend.events[3].toggleFullscreen = true;
    Application app(backend, scene, settings);
    app.SetInputHook([](InputFrame& frame) {
        if (Time::Tick() == 1) frame.keys.push_back({Key::F11, true});
    });
    ASSERT_TRUE(app.Run());
    EXPECT_EQ(backend.fullscreenCalls, (std::vector<bool>{true, false}));
}

TEST_F(ApplicationTest, TheBackendOpensLinksAndIsCurrentWhileTheApplicationLives) {
    {
        Application app(backend, scene, {});
        EXPECT_EQ(Backend::Current(), &backend);
        Links::OpenUrl("https://example.org/murkhollow");
    }
    Links::OpenUrl("mailto:after@example.org");  // recorded, but no backend is asked any more
    EXPECT_EQ(backend.opened, (std::vector<std::string>{"https://example.org/murkhollow"}));
    EXPECT_EQ(Links::Opened().size(), 2u);
    Backend::SetCurrent(nullptr);
}

TEST_F(ApplicationTest, RunSavesTheLastFrameAndReportsAFailedScreenshot) {
    TempFolder folder;
    ApplicationSettings settings;
    settings.quitAfterSeconds = 0.1;
    settings.screenshotPath = (folder.Path() / "last.png").string();
    {
        Application app(backend, scene, settings);
        ASSERT_TRUE(app.Run());
    }
    SurfacePtr shot = LoadRgba(settings.screenshotPath);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, 200);
    EXPECT_EQ(shot->h, 100);

    CapturedLog log;
    settings.screenshotPath = (folder.Path() / "missing" / "last.png").string();
    Application app(backend, scene, settings);
    EXPECT_FALSE(app.Run());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(settings.screenshotPath), std::string::npos);
}

// The window loop, paced by a fake clock: each case lists the real time of every frame and
// the ticks that must run in each (the first frame starts the clock and runs none).
struct PacingCase {
    const char* name;
    std::vector<double> frameSeconds;
    std::vector<int> ticksPerFrame;
    int focusLostAt = -1, focusGainedAt = -1;  // poll numbers
};

TEST_F(ApplicationTest, TheWindowLoopTicksByRealTimeAndNeverCatchesUpAStall) {
    const double t = 1.0f / 60;  // the tick length exactly as the loop holds it
    const PacingCase cases[] = {
        {"60 Hz", {t, t, t, t}, {0, 1, 1, 1}},
        {"30 Hz", {2 * t, 2 * t, 2 * t}, {0, 2, 2}},
        {"120 Hz", {t / 2, t / 2, t / 2, t / 2, t / 2}, {0, 0, 1, 0, 1}},
        // Vsync that jitters around the tick must not stutter 0, 2, 0, 2...
        {"jittery 60 Hz", {t - 1e-4, t + 1e-4, t - 1e-4, t + 1e-4, t - 1e-4}, {0, 1, 1, 1, 1}},
        {"stall", {t, 1.0, t, t}, {0, 1, 4, 1}},
        // While out of focus nothing ticks, and the time away is not made up afterwards.
        {"focus", {t, t, t, t, t, t}, {0, 1, 0, 0, 1, 1}, 2, 4},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Time::Reset();
        ScriptedBackend window;
        window.realTime = true;
        window.frameSeconds = c.frameSeconds;
        window.events.resize(c.frameSeconds.size() + 1);
        if (c.focusLostAt >= 0) window.events[static_cast<std::size_t>(c.focusLostAt)].focusLost = true;
        if (c.focusGainedAt >= 0) window.events[static_cast<std::size_t>(c.focusGainedAt)].focusGained = true;
        ApplicationSettings settings;
        settings.realClock = [&window] { return window.clock; };
        Application app(window, scene, settings);
        ASSERT_TRUE(app.Run());
        EXPECT_EQ(window.TicksPerFrame(), c.ticksPerFrame);
    }
}

TEST_F(ApplicationTest, TheWindowLoopStopsAtTheGameTimeLimit) {
    backend.realTime = true;
    backend.frameSeconds.assign(100, 1.0 / 30);
    ApplicationSettings settings;
    settings.quitAfterSeconds = 0.25;  // 15 ticks, reached in the middle of a two-tick frame
    settings.realClock = [this] { return backend.clock; };
    Application app(backend, scene, settings);
    ASSERT_TRUE(app.Run());
    EXPECT_EQ(Time::Tick(), 15);
}

}  // namespace
}  // namespace engine
