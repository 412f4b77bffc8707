// The loop. Game logic only ever sees whole fixed ticks; real time only decides how many of
// them a rendered frame gets.
#include "engine/runtime/Application.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Links.h"
#include "engine/scene/Scene.h"

#include <SDL.h>

#include <cmath>

#include "engine/render/FrameBuilder.h"

namespace engine {

namespace {

// Game time is a tick count times a float tick length, so "1.5 seconds" may sit a hair
// below or above a tick boundary; this much slack makes it land on the tick everyone expects.
constexpr double QuitSlack = 1e-6;

// A frame time this close to the tick length is taken as one tick: vsync at 59.94 Hz or a
// jittery clock would otherwise give a frame 0 ticks, the next 2, and the motion stutters.
constexpr double VsyncSnapSeconds = 0.0002;

double PerformanceSeconds() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

}  // namespace

Application::Application(Backend& backend, Scene& scene, ApplicationSettings settings)
    : m_backend(backend), m_scene(scene), m_settings(std::move(settings)) {
    // The scene was loaded at tick 0; a tick length of the settings applies from the start.
    if (Time::Tick() == 0) Time::Reset(m_settings.tickSeconds);
    if (m_settings.maxTicksPerFrame < 1) m_settings.maxTicksPerFrame = 1;
    Backend::SetCurrent(&m_backend);
    Links::SetOpener([&backend = m_backend](const std::string& url) { backend.OpenUrl(url); });
}

Application::~Application() { Links::SetOpener({}); }

bool Application::Run() {
    if (m_backend.IsRealTime())
        RunRealTime();
    else
        RunHeadless();
    return FinishRun();
}

bool Application::FinishRun() {
    if (m_settings.screenshotPath.empty()) return true;
    DrawList frame;
    BuildFrame(frame);
    std::string error;
    if (!m_backend.SaveScreenshot(frame, m_settings.screenshotPath, error)) {
        Log::Error("{}", error);
        return false;
    }
    return true;
}

void Application::TickOnce() {
    InputFrame pending;
    const BackendEvents events = m_backend.Poll(pending);
    if (events.toggleFullscreen) ToggleFullscreen();
    Tick(pending);
}

void Application::BuildFrame(DrawList& out) const {
    out.Clear();
    BuildDrawList(m_scene, m_backend.ScreenWidth(), m_backend.ScreenHeight(), out);
}

void Application::RunHeadless() {
    InputFrame pending;
    while (!StopRequested() && !QuitTimeReached()) {
        const BackendEvents events = m_backend.Poll(pending);
        if (events.quitRequested) break;
        if (events.toggleFullscreen) ToggleFullscreen();
        Tick(pending);
    }
}

void Application::RunRealTime() {
    BeginFrames();
    while (NextFrame()) {
    }
}

void Application::BeginFrames() {
    m_clock = m_settings.realClock ? m_settings.realClock : PerformanceSeconds;
    m_last = m_clock();
    m_accumulated = 0.0;
    m_paused = false;
    m_pending = {};
}

bool Application::NextFrame() {
    if (StopRequested() || QuitTimeReached()) return false;
    const double tick = m_settings.tickSeconds;
    const BackendEvents events = m_backend.Poll(m_pending);
    if (events.quitRequested) return false;
    const bool wasPaused = m_paused;
    if (events.focusLost) m_paused = true;
    if (events.focusGained) m_paused = false;
    if (m_paused != wasPaused)
        Log::Info("{}", m_paused ? "Out of focus: the game pauses" : "In focus again: the game goes on");
    if (events.toggleFullscreen) ToggleFullscreen();

    const double now = m_clock();
    double elapsed = now - m_last;
    m_last = now;
    if (m_paused) {
        // The time away is not the game's: it resumes where it stopped.
        m_accumulated = 0.0;
    } else {
        if (std::abs(elapsed - tick) < VsyncSnapSeconds) elapsed = tick;
        m_accumulated += elapsed;
        int ticks = 0;
        while (m_accumulated >= tick && ticks < m_settings.maxTicksPerFrame && !StopRequested() &&
               !QuitTimeReached()) {
            Tick(m_pending);
            m_accumulated -= tick;
            ++ticks;
        }
        // After a stall the rest is dropped: catching up would make the next frame slow too.
        if (ticks == m_settings.maxTicksPerFrame && m_accumulated >= tick) m_accumulated = 0.0;
        if (StopRequested() || QuitTimeReached()) return false;
    }

    // Drawn even while paused, so an uncovered window is not left blank; vsync (or the
    // backend's own pacing) keeps this from spinning.
    BuildFrame(m_frame);
    m_backend.Present(m_frame);
    return true;
}

void Application::Tick(InputFrame& pending) {
    if (m_inputHook) m_inputHook(pending);
    Input::Sample(pending);
    pending.fingers.clear();
    pending.keys.clear();
    if (Input::GetKeyDown(Key::F11)) ToggleFullscreen();
    m_scene.Tick();
}

bool Application::QuitTimeReached() const {
    return m_settings.quitAfterSeconds >= 0.0 && Time::GameTime() + QuitSlack >= m_settings.quitAfterSeconds;
}

void Application::ToggleFullscreen() {
    // From what the window is now, not from the last toggle: the desktop may have taken it out
    // of full screen itself, and the next F11 must then go back in.
    m_backend.SetFullscreen(!m_backend.IsFullscreen());
}

}  // namespace engine
