// The SDL window backend without a display (SDL's dummy video driver): gamepads plugged in and
// out while the game runs (SDL's virtual game controller), their buttons merged with the arrow
// keys, everything held let go when the window loses the focus, a screenshot that is the
// window's own picture read back, and the audio (SDL's dummy sound device) that opens on its
// own thread: what is played before it is open, and the music streamed.
#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/runtime/Application.h"
#include "engine/platform/Input.h"
#include "engine/scene/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Session.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Kind = InputFrame::FingerEvent::Kind;

std::vector<std::string> KeyEdges(const InputFrame& frame) {
    std::vector<std::string> edges;
    for (const auto& k : frame.keys)
        edges.push_back(std::string(k.key == Key::Left ? "L" : k.key == Key::Right ? "R" : "other") + (k.down ? "+" : "-"));
    return edges;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        // The dummy window never holds the keyboard focus, and SDL drops pad buttons of a
        // program without it; the real window has it, so the test lets them through.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        std::string error;
        backend = SdlBackend::Create(200, 100, error);
        if (!backend) GTEST_SKIP() << "SDL cannot open a window even with its dummy video driver: " << error;
        Poll();  // the window's own start-up events
    }
    void TearDown() override {
        if (pad) SDL_JoystickClose(pad);
        backend.reset();
        SDL_ResetHints();
        Screen::SetSize(m_width, m_height);
    }

    InputFrame Poll() {
        InputFrame frame;
        last = backend->Poll(frame);
        return frame;
    }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void PushKey(SDL_Keycode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        Push(e);
    }
    static void PushWindow(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        Push(e);
    }
    // Plugs in a virtual pad SDL knows as a game controller (its buttons in SDL's order).
    void PlugPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        padIndex = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(padIndex, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(padIndex);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
    }
    void PressPad(SDL_GameControllerButton button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0), 0) << SDL_GetError();
    }
    void UnplugPad() {
        SDL_JoystickClose(pad);
        pad = nullptr;
        ASSERT_EQ(SDL_JoystickDetachVirtual(padIndex), 0) << SDL_GetError();
    }

    std::unique_ptr<SdlBackend> backend;
    BackendEvents last;
    SDL_Joystick* pad = nullptr;
    int padIndex = -1;

private:
    int m_width = Screen::Width(), m_height = Screen::Height();
};

TEST_F(WindowTest, APadPluggedInWhileRunningHoldsTheArrowKeysWithTheKeyboard) {
    PlugPad();
    Poll();
    ASSERT_EQ(backend->GamepadCount(), 1);

    PushKey(SDLK_LEFT, true);
    EXPECT_EQ(KeyEdges(Poll()), (std::vector<std::string>{"L+"}));
    PressPad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    EXPECT_EQ(KeyEdges(Poll()), std::vector<std::string>{}) << "the left key is already down";
    PushKey(SDLK_LEFT, false);
    EXPECT_EQ(KeyEdges(Poll()), std::vector<std::string>{}) << "the shoulder still holds it";
    PressPad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    EXPECT_EQ(KeyEdges(Poll()), (std::vector<std::string>{"L-"}));

    PressPad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_EQ(KeyEdges(Poll()), (std::vector<std::string>{"R+"}));
    PressPad(SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_EQ(KeyEdges(Poll()), std::vector<std::string>{}) << "X is neither half";
    PressPad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_EQ(KeyEdges(Poll()), (std::vector<std::string>{"R-"}));
}

TEST_F(WindowTest, UnpluggingAPadLetsGoOfWhatItHeld) {
    PlugPad();
    Poll();
    PressPad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    EXPECT_EQ(KeyEdges(Poll()), (std::vector<std::string>{"R+"}));
    PushKey(SDLK_LEFT, true);
    EXPECT_EQ(KeyEdges(Poll()), (std::vector<std::string>{"L+"}));

    UnplugPad();
    EXPECT_EQ(KeyEdges(Poll()), (std::vector<std::string>{"R-"})) << "the keyboard still holds left";
    EXPECT_EQ(backend->GamepadCount(), 0);

    // Plugged in again, it works again.
    PlugPad();
    Poll();
    EXPECT_EQ(backend->GamepadCount(), 1);
    PressPad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    EXPECT_EQ(KeyEdges(Poll()), (std::vector<std::string>{"R+"}));
}

TEST_F(WindowTest, LosingTheFocusCancelsTheFingersAndLetsGoOfTheKeys) {
    PlugPad();
    Poll();
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.state = SDL_PRESSED;
    click.button.x = 150;
    click.button.y = 40;
    Push(click);
    PushKey(SDLK_RIGHT, true);
    PressPad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    const InputFrame pressed = Poll();
    ASSERT_EQ(pressed.fingers.size(), 1u);
    EXPECT_EQ(pressed.fingers[0].kind, Kind::Down);
    EXPECT_EQ(pressed.fingers[0].fingerId, SdlBackend::MouseFingerId);

    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    const InputFrame away = Poll();
    EXPECT_TRUE(last.focusLost);
    ASSERT_EQ(away.fingers.size(), 1u);
    EXPECT_EQ(away.fingers[0].kind, Kind::Cancel);
    EXPECT_EQ(away.fingers[0].fingerId, SdlBackend::MouseFingerId);
    EXPECT_EQ(KeyEdges(away), (std::vector<std::string>{"L-", "R-"}));

    // Their releases, arriving later, are not reported twice.
    SDL_Event release = click;
    release.type = SDL_MOUSEBUTTONUP;
    release.button.state = SDL_RELEASED;
    Push(release);
    PushKey(SDLK_RIGHT, false);
    PressPad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    const InputFrame back = Poll();
    EXPECT_TRUE(last.focusGained);
    EXPECT_FALSE(last.focusLost);
    EXPECT_TRUE(back.fingers.empty());
    EXPECT_TRUE(back.keys.empty());
}

TEST_F(WindowTest, AltEnterAsksForFullScreenAndF11ArrivesAsAKey) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = KMOD_LALT;
    Push(e);
    InputFrame frame = Poll();
    EXPECT_TRUE(last.toggleFullscreen);
    EXPECT_TRUE(frame.keys.empty());

    PushKey(SDLK_F11, true);
    frame = Poll();
    ASSERT_EQ(frame.keys.size(), 1u);
    EXPECT_EQ(frame.keys[0].key, Key::F11);
    EXPECT_TRUE(frame.keys[0].down);
}

TEST_F(WindowTest, TheScreenshotIsTheWindowsOwnPicture) {
    const fs::path file = fs::temp_directory_path() / ("murk-window-" + std::to_string(::getpid()) + ".png");
    DrawList frame;
    frame.clear = {0, 0, 1, 1};
    frame.commands.push_back(DrawRect{0, 50, 200, 50, {1, 0, 0, 1}});
    std::string error;
    ASSERT_TRUE(backend->SaveScreenshot(frame, file.string(), error)) << error;

    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(IMG_Load(file.c_str()), &SDL_FreeSurface);
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, backend->ScreenWidth());
    EXPECT_EQ(rgba->h, backend->ScreenHeight());
    const auto pixel = [&](int x, int y) {
        const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(100, 20), (std::vector<int>{0, 0, 255, 255})) << "the clear colour, opaque";
    EXPECT_EQ(pixel(100, 80), (std::vector<int>{255, 0, 0, 255})) << "the rectangle";
    fs::remove(file);

    EXPECT_FALSE(backend->SaveScreenshot(frame, "/nonexistent-folder/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}

// Records, every tick, what the game reads of the left key and the screen.
class KeyProbe : public Component {
public:
    struct Seen {
        std::int64_t tick;
        bool held, up;
    };
    std::vector<Seen> seen;
    void OnFrame() override { seen.push_back({Time::Tick(), Input::GetKey(Key::Left), Input::GetKeyUp(Key::Left)}); }
};

// The whole window loop over the real backend: a held key, the focus lost and back, F11 twice.
// The script runs from the loop's clock, which the loop reads once a frame.
TEST_F(WindowTest, TheLoopPausesOutOfFocusAndF11TogglesFullScreenAndBack) {
    const Session session;
    Scene scene;
    KeyProbe& probe = scene.CreateObject("Probe").AddComponent<KeyProbe>();
    int frame = 0;
    std::vector<std::int64_t> ticksAtFrame;
    std::vector<bool> fullscreenAtFrame;
    std::vector<int> widthAtFrame;
    ApplicationSettings settings;
    settings.realClock = [&] {
        ticksAtFrame.push_back(Time::Tick());
        fullscreenAtFrame.push_back(backend->IsFullscreen());
        widthAtFrame.push_back(backend->ScreenWidth());
        switch (frame) {
            case 3: PushKey(SDLK_LEFT, true); break;
            case 6: PushWindow(SDL_WINDOWEVENT_FOCUS_LOST); break;
            case 12: PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED); break;
            case 16: PushKey(SDLK_F11, true); break;
            case 17: PushKey(SDLK_F11, false); break;
            case 20: PushKey(SDLK_F11, true); break;
            case 21: PushKey(SDLK_F11, false); break;
            case 24: {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                Push(quit);
                break;
            }
            default: break;
        }
        return ++frame * (1.0 / 60.0);
    };
    Application app(*backend, scene, settings);
    ASSERT_TRUE(app.Run());

    // Frames 7 to 12 poll while out of focus: no tick runs then, and none is made up after.
    ASSERT_GE(ticksAtFrame.size(), 24u);
    for (int f = 8; f <= 13; ++f) EXPECT_EQ(ticksAtFrame[static_cast<std::size_t>(f)], ticksAtFrame[7]) << "frame " << f;
    EXPECT_EQ(ticksAtFrame[15] - ticksAtFrame[13], 2) << "one tick a frame again after the focus is back";

    // The key held when the focus went is let go, and the game reads the release when it
    // goes on, not during the pause.
    std::int64_t firstHeld = -1, released = -1;
    for (const KeyProbe::Seen& s : probe.seen) {
        if (s.held && firstHeld < 0) firstHeld = s.tick;
        if (s.up) released = s.tick;
    }
    ASSERT_GE(firstHeld, 0);
    EXPECT_EQ(released, ticksAtFrame[13] + 1) << "the first tick after the pause";

    EXPECT_FALSE(fullscreenAtFrame[16]);
    EXPECT_TRUE(fullscreenAtFrame[19]) << "F11 goes full screen";
    EXPECT_FALSE(fullscreenAtFrame[23]) << "and F11 again comes back";
    EXPECT_EQ(widthAtFrame[23], widthAtFrame[16]) << "at the window's size";
}

// F11 goes by what the window is, so after the desktop took it out of full screen one F11
// brings it back, not two.
// Until the audio's thread has finished, plays are kept: the music starts once the audio is
// open, at the volume it was last given; a play stopped meanwhile never starts, and a one-shot
// sound whose moment has passed is dropped. The music streams on the mixer's music channel, a
// second looping clip at the same time plays on a channel of its own, and a stopped handle
// reaches nothing afterwards.
TEST_F(WindowTest, PlaysBeforeTheAudioOpensWaitAndTheMusicStreams) {
    const std::string root = Assets::Root();
    Assets::SetRoot(MURK_SOURCE_ASSETS);
    const AudioClip menu{"music/menu_loop.ogg"}, game{"music/game_loop.ogg"};
    const int music = backend->PlayClip(menu, true, 0.5f);
    const int stopped = backend->PlayClip(game, true, 1.0f);
    const int sound = backend->PlayClip(game, false, 1.0f);
    EXPECT_GE(music, 0);
    EXPECT_NE(music, stopped);
    EXPECT_NE(stopped, sound);
    backend->SetChannelVolume(music, 0.25f);
    backend->StopChannel(stopped);
    EXPECT_FALSE(backend->HasAudio());  // not before its thread is joined

    backend->WaitForAudio();
    if (!backend->HasAudio()) {
        Assets::SetRoot(root);
        GTEST_SKIP() << "SDL's dummy sound device did not open";
    }
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);  // a quarter of the mixer's 128
    EXPECT_EQ(Mix_Playing(-1), 0);

    const int second = backend->PlayClip(game, true, 1.0f);
    EXPECT_EQ(Mix_Playing(-1), 1);
    backend->StopChannel(music);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    backend->SetChannelVolume(music, 1.0f);
    backend->StopChannel(music);
    EXPECT_EQ(Mix_Playing(-1), 1);  // the stale handle left the other clip alone
    backend->StopChannel(second);
    EXPECT_EQ(Mix_Playing(-1), 0);
    // With the music channel free again, the next looping clip streams.
    const int again = backend->PlayClip(menu, true, 1.0f);
    EXPECT_GT(again, second);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    Assets::SetRoot(root);
}

TEST(FullscreenTest, F11FollowsTheWindowAfterTheDesktopChangedIt) {
    const Session session;
    HeadlessBackend window(100, 100);
    Scene scene;
    std::vector<bool> fullscreen;
    ApplicationSettings settings;
    settings.quitAfterSeconds = 8.0 / 60;
    Application app(window, scene, settings);
    app.SetInputHook([&](InputFrame& frame) {
        fullscreen.push_back(window.IsFullscreen());
        switch (Time::Tick()) {
            case 1: frame.keys.push_back({Key::F11, true}); break;
            case 2: frame.keys.push_back({Key::F11, false}); break;
            case 4: window.SetFullscreen(false); break;  // the desktop's doing
            case 5: frame.keys.push_back({Key::F11, true}); break;
            default: break;
        }
    });
    ASSERT_TRUE(app.Run());
    EXPECT_EQ(fullscreen, (std::vector<bool>{false, false, true, true, true, false, true, true}));
}

}  // namespace
}  // namespace engine
