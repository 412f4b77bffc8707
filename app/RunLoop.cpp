// The desktop's loop: it runs in place, to its end, and the run never suspends.
#include "app/RunLoop.h"

#include "engine/runtime/Application.h"

namespace murk {

bool RunLoop::await_ready() {
    m_result = m_app.Run();
    return true;
}

void RunLoop::await_suspend(std::coroutine_handle<>) {}

bool RunLoop::await_resume() { return m_result; }

}  // namespace murk
