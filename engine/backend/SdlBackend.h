// The desktop backend over SDL2: a resizable high-DPI window, a GPU renderer with vsync (the
// software renderer when there is none), SDL2_mixer audio, mouse, touch, keys and gamepads.
//
// The screen is the window's drawable in pixels, so on a high-DPI display the game lays out
// for the real pixels and mouse positions are scaled from window points to match. The mouse's
// left button is one more finger (MouseFingerId); SDL's own mouse-to-touch and touch-to-mouse
// translations are switched off so a press is never reported twice. When the window loses
// focus every held finger is cancelled and every held key released: the release itself may
// happen while another window has the input, and a finger that never lifts would jump forever.
//
// Gamepads are opened as they come and go (SDL's game controller layer, so any pad SDL knows
// has its shoulders and d-pad where they belong); their left and right buttons hold the arrow
// keys (see KeySources.h). Screenshots read the window's own last frame back.
//
// Audio opens on a thread of its own while the first frame is made: finding (or failing to
// find) a sound device can take a tenth of a second, which the first frame does not wait for.
// What is played before it is open is kept and starts once it is (a looping clip; a one-shot
// sound whose moment has passed is dropped). A looping clip is music: it is streamed from its
// file instead of decoded whole into memory (one at a time; a second looping clip at the same
// moment is decoded as a sound). The mixer's buffer is small, for sounds that follow the
// press. At the end the window goes first, then the audio, so the game is gone from the
// screen the moment it quits.
#pragma once

#include "engine/backend/Backend.h"
#include "engine/backend/KeySources.h"

#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlRenderer;

class SdlBackend : public Backend {
public:
    static constexpr int MouseFingerId = 1000;

    // Null with a reason when there is no window to be had; audio failing only silences it.
    static std::unique_ptr<SdlBackend> Create(int width, int height, std::string& error);
    ~SdlBackend() override;

    BackendEvents Poll(InputFrame& input) override;
    int ScreenWidth() const override { return m_drawableWidth; }
    int ScreenHeight() const override { return m_drawableHeight; }
    bool IsRealTime() const override { return true; }

    void Present(const DrawList& frame) override;
    bool SaveScreenshot(const DrawList& frame, const std::string& path, std::string& error) override;

    int PlayClip(const AudioClip& clip, bool loop, float volume) override;
    void SetChannelVolume(int channel, float volume) override;
    void StopChannel(int channel) override;

    void OpenUrl(const std::string& url) override;
    void SetFullscreen(bool fullscreen) override;

    // Whether the audio is open: false until its thread has finished, and for good when no
    // sound device could be had.
    bool HasAudio() const { return !m_audioStarting && m_audioOpen; }
    // Waits for the audio's thread (tests: to know what the sound device said).
    void WaitForAudio();
    bool HasVsync() const { return m_vsync; }
    int GamepadCount() const { return static_cast<int>(m_gamepads.size()); }
    bool IsFullscreen() const override { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
    void Close() override;

private:
    SdlBackend() = default;
    bool OpenWindow(int width, int height, std::string& error);
    void StartAudio();
    void OpenAudio();  // on the audio's thread
    void FinishAudioStart();
    void UpdateSize();
    Vec2 MousePixels(int x, int y) const;
    int FingerSlot(SDL_TouchID touch, SDL_FingerID finger, bool assign);
    void ReleaseEverything(InputFrame& input);
    void OpenGamepad(int deviceIndex);
    void CloseGamepad(SDL_JoystickID instance, InputFrame& input);
    bool ReadWindowPixels(const DrawList& frame, SDL_Surface*& out, std::string& error);
    static void AddFinger(InputFrame& input, InputFrame::FingerEvent::Kind kind, int id, Vec2 position);
    Mix_Chunk* Chunk(const std::string& path);
    int MixerChannel(int handle) const;
    int StartClip(const std::string& path, bool loop, float volume, int handle);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<SdlRenderer> m_drawing;
    bool m_vsync = false;
    Uint64 m_lastPresent = 0;
    bool m_shownFirstFrame = false;
    bool m_closed = false;  // the window is off the screen
    int m_drawableWidth = 0;
    int m_drawableHeight = 0;
    int m_windowedWidth = 0;  // in points, while full screen
    int m_windowedHeight = 0;

    bool m_mouseDown = false;
    struct Finger {
        SDL_TouchID touch;
        SDL_FingerID finger;
        int id;
        Vec2 position;  // the last, for the cancel at a focus loss
    };
    std::vector<Finger> m_fingers;
    HeldKeys m_keys;
    bool m_gamepadsReady = false;
    std::unordered_map<SDL_JoystickID, SDL_GameController*> m_gamepads;

    bool m_audioOpen = false;
    std::thread m_audioStart;
    std::atomic<bool> m_audioStarted{false};  // the thread has finished
    bool m_audioStarting = false;             // the thread runs or has not been joined yet
    std::string m_audioError;                 // why there is no audio, from the thread
    std::string m_oggError;
    // Played before the audio was open, by handle.
    struct Waiting {
        int handle;
        std::string path;
        bool loop;
        float volume;
    };
    std::vector<Waiting> m_waiting;
    std::unordered_map<std::string, Mix_Chunk*> m_chunks;  // null: failed, reported once
    Mix_Music* m_music = nullptr;                          // the looping clip that streams now
    int m_musicHandle = -1;
    // Per mixer channel, the handle of the clip last started on it; handles only grow, so a
    // handle whose channel went to a later clip matches no channel.
    std::vector<int> m_channelHandles;
    int m_nextHandle = 0;
};

}  // namespace engine
