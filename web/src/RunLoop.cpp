// The browser's loop: the page calls back once per animation frame, and the run waits,
// suspended, until the last frame. A headless run has no frames to wait for and runs in place.
#include "app/RunLoop.h"

#include "engine/runtime/Application.h"

#include <emscripten.h>

namespace murk {

struct RunLoopFrames {
    static void Frame(void* data) {
        auto* loop = static_cast<RunLoop*>(data);
        bool more = false;
        try {
            more = loop->m_app.NextFrame();
            if (!more) loop->m_result = loop->m_app.FinishRun();
        } catch (...) {
            loop->m_failure = std::current_exception();
            more = false;
        }
        if (more) return;
        emscripten_cancel_main_loop();
        // The run goes on to its end from here; the awaiter (this loop) is gone after it.
        loop->m_run.resume();
    }
};

bool RunLoop::await_ready() {
    if (m_app.IsRealTime()) return false;
    m_result = m_app.Run();
    return true;
}

void RunLoop::await_suspend(std::coroutine_handle<> run) {
    m_run = run;
    m_app.BeginFrames();
    // 0 frames a second: the browser's own frame rate. Not simulating an endless loop: this call
    // returns, the run stays suspended, and the page gets the thread back.
    emscripten_set_main_loop_arg(&RunLoopFrames::Frame, this, 0, false);
}

bool RunLoop::await_resume() {
    if (m_failure) std::rethrow_exception(m_failure);
    return m_result;
}

}  // namespace murk
