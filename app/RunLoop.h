// How a run's loop is driven. On the desktop the loop runs in place, to its end. In the browser
// the page owns the loop and calls back once per animation frame, and a function never blocks:
// the run is a coroutine (its state on the heap, not on a stack the page unwinds) that waits
// for the loop at `co_await RunLoop(app)` and goes on, to its report, when the loop has ended.
#pragma once

#include "engine/core/Coroutine.h"

#include <exception>
#include <functional>
#include <optional>

namespace engine {
class Application;
}

namespace murk {

// A run in steps: started by Start(), done when the coroutine has returned its exit status.
class RunSteps {
public:
    struct promise_type {
        std::optional<int> status;
        std::exception_ptr failure;
        std::function<void(int)> onEnd;

        RunSteps get_return_object() { return RunSteps(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                // Moved out first: onEnd may destroy this frame, and the promise with it.
                promise_type& promise = self.promise();
                const int status = promise.status.value_or(1);
                if (std::function<void(int)> onEnd = std::move(promise.onEnd)) onEnd(status);
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_value(int value) { status = value; }
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    RunSteps(RunSteps&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    RunSteps(const RunSteps&) = delete;
    RunSteps& operator=(const RunSteps&) = delete;
    RunSteps& operator=(RunSteps&&) = delete;
    ~RunSteps() {
        if (m_handle) {
            Handle frame = m_handle;
            frame.destroy();
        }
    }

    // onEnd, when given, is called with the exit status as the run ends (perhaps much later,
    // from the page's frame callback); an error that escaped the run reads as status 1 there.
    void Start(std::function<void(int)> onEnd = {}) {
        m_handle.promise().onEnd = std::move(onEnd);
        m_handle.resume();
    }
    bool Done() const { return m_handle.done(); }
    // The exit status of a run that is done; rethrows what escaped it.
    int Status() const {
        if (m_handle.promise().failure) std::rethrow_exception(m_handle.promise().failure);
        return m_handle.promise().status.value_or(1);
    }

private:
    explicit RunSteps(Handle handle) : m_handle(handle) {}
    Handle m_handle;
};

// `co_await RunLoop(app)`: the result of app.Run(). The desktop's await_ready runs the loop and
// never suspends; the browser's suspends the run until the page's last frame.
class RunLoop {
public:
    explicit RunLoop(engine::Application& app) : m_app(app) {}
    bool await_ready();
    void await_suspend(std::coroutine_handle<> run);
    bool await_resume();

private:
    engine::Application& m_app;
    bool m_result = false;
    std::exception_ptr m_failure;
    std::coroutine_handle<> m_run;
    friend struct RunLoopFrames;
};

}  // namespace murk
