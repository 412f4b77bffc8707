// The SDL2 window, audio and input backend.
#include "engine/backend/SdlBackend.h"

#include "engine/backend/SdlRenderer.h"
#include "engine/backend/SoftwareScreenshot.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/data/Assets.h"
#include "engine/platform/Screen.h"

#include <SDL_image.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

namespace engine {

namespace {

constexpr int MixerChannels = 16;
constexpr Uint32 HiddenFrameMs = 50;
// 512 samples at 44.1 kHz: a sound starts within 12 ms of its press (2048 took 46 ms), and
// closing the mixer waits as little.
constexpr int MixerBufferSamples = 512;

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(int width, int height, std::string& error) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    if (!backend->OpenWindow(width, height, error)) return nullptr;
    backend->StartAudio();
    return backend;
}

std::unique_ptr<Backend> CreateSdlBackend(int width, int height, std::string& error) {
    return SdlBackend::Create(width, height, error);
}

bool SdlBackend::OpenWindow(int width, int height, std::string& error) {
    // One press must arrive once: as a finger from the touchscreen, or as the mouse's finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_APP_NAME, "Murkhollow");
    if (width <= 0 || height <= 0) {
        error = "the window needs a positive size, got " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL cannot open the video: ") + SDL_GetError();
        return false;
    }

    // A portrait window taller than the desktop would open with its bottom out of reach:
    // shrink it to fit, keeping the shape the game was laid out for.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (width > usable.w || height > usable.h)) {
        const double scale = std::min(static_cast<double>(usable.w) / width,
                                      static_cast<double>(usable.h) / height);
        const int fittedWidth = std::max(1, static_cast<int>(width * scale));
        const int fittedHeight = std::max(1, static_cast<int>(height * scale));
        Log::Info("Window {}x{} does not fit the desktop, opening at {}x{}", width, height,
                  fittedWidth, fittedHeight);
        width = fittedWidth;
        height = fittedHeight;
    }

    m_window = SDL_CreateWindow("Murkhollow", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        error = std::string("SDL cannot open a window: ") + SDL_GetError();
        return false;
    }

    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!m_renderer) {
        Log::Info("No hardware renderer ({}), drawing in software", SDL_GetError());
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!m_renderer) {
        error = std::string("SDL cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m_renderer, &info);
    m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    Log::Info("Renderer: {} ({}, {})", info.name ? info.name : "unknown",
              (info.flags & SDL_RENDERER_ACCELERATED) ? "hardware" : "software",
              m_vsync ? "vsync" : "paced to 60 frames a second");
    m_drawing = std::make_unique<SdlRenderer>(m_renderer, SdlRenderer::Options{.forWindow = true});
    UpdateSize();

    // Pads already plugged in arrive as "added" events at the first poll, like any later one.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        m_gamepadsReady = true;
    else
        Log::Info("No gamepads, playing with keys, mouse and touch: {}", SDL_GetError());
    return true;
}

void SdlBackend::OpenGamepad(int deviceIndex) {
    if (!m_gamepadsReady || !SDL_IsGameController(deviceIndex)) return;
    // SDL may announce a pad twice (present at start-up and plugged in); it is opened once.
    if (m_gamepads.count(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != 0) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Error("Cannot open the gamepad {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    m_gamepads.emplace(instance, pad);
    const char* name = SDL_GameControllerName(pad);
    Log::Info("Gamepad connected: {}", name ? name : "unnamed");
}

void SdlBackend::CloseGamepad(SDL_JoystickID instance, InputFrame& input) {
    const auto found = m_gamepads.find(instance);
    if (found == m_gamepads.end()) return;
    // Buttons held as it went away never send their release: let go of them here.
    m_keys.ReleaseDevice(static_cast<int>(instance), input);
    const char* name = SDL_GameControllerName(found->second);
    Log::Info("Gamepad disconnected: {}", name ? name : "unnamed");
    SDL_GameControllerClose(found->second);
    m_gamepads.erase(found);
}

void SdlBackend::StartAudio() {
    m_audioStarting = true;
    if constexpr (!ThreadsAvailable) {
        OpenAudio();
        m_audioStarted.store(true, std::memory_order_release);
        return;
    }
    m_audioStart = std::thread([this] {
        OpenAudio();
        m_audioStarted.store(true, std::memory_order_release);
        // SDL keeps per-thread state (its error text) for any thread that calls it, and frees it
        // only for threads it made itself: this one gives it back before it ends.
        SDL_TLSCleanup();
    });
}

void SdlBackend::OpenAudio() {
    // Nothing else touches SDL's audio or the mixer until this thread is joined; what goes
    // wrong is kept for the main thread's log.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_audioError = SDL_GetError();
        return;
    }
    // Without the OGG decoder only the music is lost; the game still runs.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) m_oggError = Mix_GetError();
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, MixerBufferSamples) != 0) {
        m_audioError = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    m_audioOpen = true;
}

void SdlBackend::FinishAudioStart() {
    if (!m_audioStarting) return;
    if (m_audioStart.joinable()) m_audioStart.join();
    m_audioStarting = false;
    if (!m_oggError.empty()) Log::Error("SDL_mixer cannot decode OGG: {}", m_oggError);
    if (!m_audioOpen) {
        // A machine without a sound device is expected, not a fault: the game plays on silently,
        // and the log's errors stay for what went wrong.
        Log::Info("No audio, playing silently: {}", m_audioError);
        m_waiting.clear();
        return;
    }
    m_channelHandles.assign(static_cast<std::size_t>(Mix_AllocateChannels(MixerChannels)), -1);
    // What was asked for meanwhile, in order; a sound's moment has passed, music goes on.
    std::vector<Waiting> waiting;
    waiting.swap(m_waiting);
    for (const Waiting& w : waiting)
        if (w.loop) StartClip(w.path, w.loop, w.volume, w.handle);
}

void SdlBackend::WaitForAudio() { FinishAudioStart(); }

void SdlBackend::Close() {
    // The window goes first: what is left to close (the audio) is no longer on screen.
    if (m_closed) return;
    m_closed = true;
    if (m_window) SDL_HideWindow(m_window);
    Log::Info("Window closed");
}

SdlBackend::~SdlBackend() {
    Close();
    if (m_audioStarting) {
        if (m_audioStart.joinable()) m_audioStart.join();
        m_audioStarting = false;
    }
    // Closing the mixer waits for its device to finish a buffer or two: that wait runs beside
    // taking the window down, not after it.
    std::thread closeAudio;
    if (m_audioOpen) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (m_music) Mix_FreeMusic(m_music);
        for (auto& [path, chunk] : m_chunks)
            if (chunk) Mix_FreeChunk(chunk);
        const auto close = [] {
            Mix_CloseAudio();
            Mix_Quit();
        };
        if constexpr (ThreadsAvailable)
            closeAudio = std::thread([close] {
                close();
                SDL_TLSCleanup();
            });
        else close();
    }
    m_drawing.reset();  // its textures belong to the renderer
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    m_renderer = nullptr;
    m_window = nullptr;
    for (auto& [instance, pad] : m_gamepads) SDL_GameControllerClose(pad);
    m_gamepads.clear();
    if (closeAudio.joinable()) closeAudio.join();
    SDL_Quit();
}

void SdlBackend::UpdateSize() {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0 || width <= 0 || height <= 0) return;
    if (width == m_drawableWidth && height == m_drawableHeight) return;
    m_drawableWidth = width;
    m_drawableHeight = height;
    Screen::SetSize(width, height);
}

Vec2 SdlBackend::MousePixels(int x, int y) const {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
    const float sx = windowWidth > 0 ? static_cast<float>(m_drawableWidth) / windowWidth : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(m_drawableHeight) / windowHeight : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

int SdlBackend::FingerSlot(SDL_TouchID touch, SDL_FingerID finger, bool assign) {
    for (const Finger& f : m_fingers)
        if (f.touch == touch && f.finger == finger) return f.id;
    if (!assign) return -1;
    // The smallest id not in use, so ids stay small and a second finger is 1 as on a phone.
    int id = 0;
    while (std::any_of(m_fingers.begin(), m_fingers.end(), [id](const Finger& f) { return f.id == id; })) ++id;
    m_fingers.push_back({touch, finger, id, {}});
    return id;
}

void SdlBackend::AddFinger(InputFrame& input, InputFrame::FingerEvent::Kind kind, int id, Vec2 position) {
    using Kind = InputFrame::FingerEvent::Kind;
    // Motion arrives many times a frame; only where the finger is at the end matters.
    if (kind == Kind::Move && !input.fingers.empty() && input.fingers.back().kind == Kind::Move &&
        input.fingers.back().fingerId == id) {
        input.fingers.back().position = position;
        return;
    }
    input.fingers.push_back({kind, id, position});
}

void SdlBackend::ReleaseEverything(InputFrame& input) {
    using Kind = InputFrame::FingerEvent::Kind;
    if (m_mouseDown) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        AddFinger(input, Kind::Cancel, MouseFingerId, MousePixels(x, y));
        m_mouseDown = false;
    }
    for (const Finger& f : m_fingers) AddFinger(input, Kind::Cancel, f.id, f.position);
    m_fingers.clear();
    m_keys.ReleaseAll(input);
}

BackendEvents SdlBackend::Poll(InputFrame& input) {
    using Kind = InputFrame::FingerEvent::Kind;
    BackendEvents events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: events.quitRequested = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: events.quitRequested = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                events.focusLost = true;
                events.focusGained = false;
                ReleaseEverything(input);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                events.focusGained = true;
                events.focusLost = false;
                break;
            default: UpdateSize(); break;  // resized, moved to another display, maximised...
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !m_mouseDown) {
                m_mouseDown = true;
                AddFinger(input, Kind::Down, MouseFingerId, MousePixels(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (m_mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
                AddFinger(input, Kind::Move, MouseFingerId, MousePixels(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && m_mouseDown) {
                m_mouseDown = false;
                AddFinger(input, Kind::Up, MouseFingerId, MousePixels(e.button.x, e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 position{e.tfinger.x * static_cast<float>(m_drawableWidth),
                                e.tfinger.y * static_cast<float>(m_drawableHeight)};
            const int id = FingerSlot(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;  // a finger that went down before we had focus
            for (Finger& f : m_fingers)
                if (f.id == id) f.position = position;
            if (e.type == SDL_FINGERDOWN) {
                AddFinger(input, Kind::Down, id, position);
            } else if (e.type == SDL_FINGERMOTION) {
                AddFinger(input, Kind::Move, id, position);
            } else {
                AddFinger(input, Kind::Up, id, position);
                std::erase_if(m_fingers, [id](const Finger& f) { return f.id == id; });
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            const bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
                events.toggleFullscreen = true;
                break;
            }
            const std::optional<Key> key = KeyOfKeycode(e.key.keysym.sym);
            if (!key) break;
            const KeyHolder holder{KeyHolder::Keyboard, static_cast<int>(e.key.keysym.sym)};
            if (down)
                m_keys.Press(*key, holder, input);
            else
                m_keys.Release(*key, holder, input);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: OpenGamepad(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: CloseGamepad(e.cdevice.which, input); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (m_gamepads.count(e.cbutton.which) == 0) break;
            const std::optional<Key> key = KeyOfGamepadButton(e.cbutton.button);
            if (!key) break;
            const KeyHolder holder{static_cast<int>(e.cbutton.which), e.cbutton.button};
            if (e.type == SDL_CONTROLLERBUTTONDOWN)
                m_keys.Press(*key, holder, input);
            else
                m_keys.Release(*key, holder, input);
            break;
        }
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET: m_drawing->ReleaseTextures(); break;
        default: break;
        }
    }
    return events;
}

void SdlBackend::Present(const DrawList& frame) {
    // A minimised or hidden window shows nothing and vsync may then not wait at all: rest
    // instead of drawing, so a paused game in the task bar costs nothing.
    if (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
        SDL_Delay(HiddenFrameMs);
        return;
    }
    m_drawing->Draw(frame);
    SDL_RenderPresent(m_renderer);
    if (!m_shownFirstFrame) {
        m_shownFirstFrame = true;
        Log::Info("First frame shown");
        // The task bar's picture is not part of the first frame: it is decoded after it.
        const std::string icon = Assets::FullPath("icons/murkhollow-256.png");
        std::error_code ignored;
        if (std::filesystem::exists(icon, ignored)) {
            if (SDL_Surface* surface = IMG_Load(icon.c_str())) {
                SDL_SetWindowIcon(m_window, surface);
                SDL_FreeSurface(surface);
            }
        }
    }
    if (m_audioStarting && m_audioStarted.load(std::memory_order_acquire)) FinishAudioStart();
    if (!m_vsync) {
        // Without vsync nothing holds the loop back: rest until a 60th of a second has passed
        // since the last frame, so a software-rendered window does not burn a core.
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        const Uint64 frameCounts = frequency / 60;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (m_lastPresent != 0 && now - m_lastPresent < frameCounts)
            SDL_Delay(static_cast<Uint32>((frameCounts - (now - m_lastPresent)) * 1000 / frequency));
        m_lastPresent = SDL_GetPerformanceCounter();
    }
}

bool SdlBackend::ReadWindowPixels(const DrawList& frame, SDL_Surface*& out, std::string& error) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0 || width <= 0 || height <= 0) {
        error = std::string("no drawable size: ") + SDL_GetError();
        return false;
    }
    // Without alpha: a window's back buffer may carry any alpha at all, and the picture is opaque.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        error = std::string("no surface: ") + SDL_GetError();
        return false;
    }
    // Read before the present: what the back buffer holds after a present is undefined.
    m_drawing->Draw(frame);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels, surface->pitch) != 0) {
        error = SDL_GetError();
        SDL_FreeSurface(surface);
        return false;
    }
    SDL_RenderPresent(m_renderer);
    out = surface;
    return true;
}

bool SdlBackend::SaveScreenshot(const DrawList& frame, const std::string& path, std::string& error) {
    // The window's own picture, drawn by its renderer (GPU or software) and read back, so the
    // file shows what the player saw. A hidden window, or a renderer that cannot read back,
    // gets the same frame drawn in software.
    SDL_Surface* surface = nullptr;
    std::string why = "the window is hidden";
    if ((SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0 &&
        ReadWindowPixels(frame, surface, why)) {
        const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
        SDL_FreeSurface(surface);
        if (!saved) error = path + ": cannot write the screenshot: " + IMG_GetError();
        return saved;
    }
    Log::Info("Cannot read the window back ({}), drawing the screenshot in software", why);
    return SaveSoftwareScreenshot(frame, m_drawableWidth, m_drawableHeight, path, error);
}

Mix_Chunk* SdlBackend::Chunk(const std::string& path) {
    auto found = m_chunks.find(path);
    if (found != m_chunks.end()) return found->second;
    const std::string full = Assets::FullPath(path);
    Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
    if (!chunk) Log::Error("Cannot load clip '{}': {}", full, Mix_GetError());
    m_chunks.emplace(path, chunk);
    return chunk;
}

int SdlBackend::MixerChannel(int handle) const {
    if (handle < 0) return -1;
    for (std::size_t ch = 0; ch < m_channelHandles.size(); ++ch)
        if (m_channelHandles[ch] == handle) return static_cast<int>(ch);
    return -1;
}

int SdlBackend::PlayClip(const AudioClip& clip, bool loop, float volume) {
    if (m_audioStarting) {
        // Not open yet: kept, under the handle it will play under.
        const int handle = m_nextHandle++;
        m_waiting.push_back({handle, clip.path, loop, std::clamp(volume, 0.0f, 1.0f)});
        return handle;
    }
    if (!m_audioOpen) return -1;
    const int handle = StartClip(clip.path, loop, volume, m_nextHandle);
    if (handle >= 0) ++m_nextHandle;
    return handle;
}

int SdlBackend::StartClip(const std::string& path, bool loop, float volume, int handle) {
    if (loop && m_musicHandle < 0) {
        if (m_music) Mix_FreeMusic(m_music);
        const std::string full = Assets::FullPath(path);
        m_music = Mix_LoadMUS(full.c_str());
        if (!m_music) {
            Log::Error("Cannot load clip '{}': {}", full, Mix_GetError());
            return -1;
        }
        // The volume goes first, so a quiet clip never starts with a blip at full volume.
        Mix_VolumeMusic(MixVolume(volume));
        if (Mix_PlayMusic(m_music, -1) != 0) {
            Log::Error("Cannot play clip '{}': {}", path, Mix_GetError());
            return -1;
        }
        m_musicHandle = handle;
        return handle;
    }
    Mix_Chunk* chunk = Chunk(path);
    if (!chunk) return -1;
    int channel = -1;
    for (std::size_t ch = 0; ch < m_channelHandles.size() && channel < 0; ++ch)
        if (!Mix_Playing(static_cast<int>(ch))) channel = static_cast<int>(ch);
    if (channel < 0) {
        channel = static_cast<int>(m_channelHandles.size());
        m_channelHandles.resize(static_cast<std::size_t>(
                                    Mix_AllocateChannels(static_cast<int>(m_channelHandles.size()) * 2)),
                                -1);
        if (channel >= static_cast<int>(m_channelHandles.size())) return -1;
    }
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Error("Cannot play clip '{}': {}", path, Mix_GetError());
        return -1;
    }
    m_channelHandles[static_cast<std::size_t>(channel)] = handle;
    return handle;
}

void SdlBackend::SetChannelVolume(int handle, float volume) {
    if (handle < 0) return;
    for (Waiting& w : m_waiting)
        if (w.handle == handle) w.volume = std::clamp(volume, 0.0f, 1.0f);
    if (handle == m_musicHandle) {
        Mix_VolumeMusic(MixVolume(volume));
        return;
    }
    // Mix_Volume(-1, ...) would set every channel: a stale handle must reach none.
    const int channel = MixerChannel(handle);
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void SdlBackend::StopChannel(int handle) {
    if (handle < 0) return;
    std::erase_if(m_waiting, [handle](const Waiting& w) { return w.handle == handle; });
    if (handle == m_musicHandle) {
        Mix_HaltMusic();
        m_musicHandle = -1;
        return;
    }
    const int channel = MixerChannel(handle);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        m_channelHandles[static_cast<std::size_t>(channel)] = -1;
    }
}

void SdlBackend::OpenUrl(const std::string& url) {
    // SDL hands the link to the desktop's opener directly; no shell ever sees it.
    // On Linux SDL only starts the desktop's opener and cannot know whether it worked, so the
    // log says what was asked for.
    if (SDL_OpenURL(url.c_str()) != 0)
        Log::Error("Cannot open link '{}': {}", url, SDL_GetError());
    else
        Log::Info("Opening link '{}'", url);
}

void SdlBackend::SetFullscreen(bool fullscreen) {
    if (fullscreen == IsFullscreen()) return;
    // Coming back, the window takes the size it had before, which not every video driver
    // restores by itself.
    if (fullscreen) SDL_GetWindowSize(m_window, &m_windowedWidth, &m_windowedHeight);
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error("Cannot {} full screen: {}", fullscreen ? "enter" : "leave", SDL_GetError());
        return;
    }
    if (!fullscreen && m_windowedWidth > 0 && m_windowedHeight > 0)
        SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
    UpdateSize();
}

}  // namespace engine
