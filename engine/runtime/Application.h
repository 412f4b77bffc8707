// The loop: poll the backend, sample input, tick the scene in fixed steps, draw.
//
// With a window the loop runs as many ticks as real time asks, at most maxTicksPerFrame per
// rendered frame (so a stall never snowballs), and renders after them with vsync; it runs no
// ticks while the window is out of focus. Headless, it runs ticks as fast as it can and draws
// only what a screenshot needs.
#pragma once

#include "engine/backend/Backend.h"

#include <atomic>
#include <functional>
#include <string>

namespace engine {

class Scene;

struct ApplicationSettings {
    float tickSeconds = 1.0f / 60.0f;
    int maxTicksPerFrame = 4;
    double quitAfterSeconds = -1.0;  // game time; negative: run until closed
    std::string screenshotPath;      // empty: none
    // Real seconds from any origin, for pacing the window loop; empty: SDL's performance
    // counter. Tests hand in a clock of their own to drive the loop frame by frame.
    std::function<double()> realClock;
};

class Application {
public:
    // Makes the backend current and the opener of external links, for as long as the
    // Application lives.
    Application(Backend& backend, Scene& scene, ApplicationSettings settings);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // Called in step 1 of every tick, after the backend's events and before Input::Sample, so
    // scripted input (an input file, a bot) can add finger and key events of its own.
    using InputHook = std::function<void(InputFrame&)>;
    void SetInputHook(InputHook hook) { m_inputHook = std::move(hook); }

    // Runs until the window closes, Stop() is called (a signal), or quitAfterSeconds of game
    // time pass. Returns false when the screenshot could not be written (the reason is logged).
    bool Run();
    // Run in the pieces a caller drives itself (the browser, which owns the loop and calls back
    // once per animation frame): BeginFrames once, NextFrame until it returns false, then
    // FinishRun for Run's result. Only for a real-time backend; Run is these three in a loop.
    bool IsRealTime() const { return m_backend.IsRealTime(); }
    void BeginFrames();
    bool NextFrame();
    bool FinishRun();

    void Stop() { m_stopRequested.store(true, std::memory_order_relaxed); }  // safe from a signal handler

    // One tick by hand (tests): poll, sample, tick.
    void TickOnce();
    // Builds the draw list of the current frame (world, then UI), as Run renders it.
    void BuildFrame(DrawList& out) const;

private:
    void RunHeadless();
    void RunRealTime();
    // Steps 1 to 7 of one tick with the input gathered since the last one (then emptied).
    void Tick(InputFrame& pending);
    bool QuitTimeReached() const;
    bool StopRequested() const { return m_stopRequested.load(std::memory_order_relaxed); }
    void ToggleFullscreen();

    Backend& m_backend;
    Scene& m_scene;
    ApplicationSettings m_settings;
    InputHook m_inputHook;
    // Written from a signal handler: only a lock-free atomic may be touched there.
    std::atomic<bool> m_stopRequested = false;
    static_assert(std::atomic<bool>::is_always_lock_free);

    // The real-time loop's state between frames.
    std::function<double()> m_clock;
    double m_last = 0.0;
    double m_accumulated = 0.0;
    bool m_paused = false;
    // Input gathered while no tick ran (a frame shorter than a tick) waits for the next tick.
    InputFrame m_pending;
    DrawList m_frame;
};

}  // namespace engine
