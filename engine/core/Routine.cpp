// The routine awaiters: each records in its slot what the routine waits for and where (the
// innermost frame), then hands control back to whoever resumed the routine.
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

bool RoutineHandle::IsRunning() const { return m_scheduler && m_scheduler->IsRunning(m_index, m_generation); }

namespace detail {

void WaitSecondsAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> routine) const noexcept {
    RoutineScheduler& scheduler = *routine.promise().scheduler;
    scheduler.BeginWait(routine, RoutineWait::Seconds);
    scheduler.Slot(routine.promise().slot).waitSeconds = seconds;
}

void NextFrameAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> routine) const noexcept {
    routine.promise().scheduler->BeginWait(routine, RoutineWait::NextFrame);
}

}  // namespace detail

bool RoutineHandle::Awaiter::await_suspend(std::coroutine_handle<Routine::promise_type> routine) const noexcept {
    RoutineScheduler& scheduler = *routine.promise().scheduler;
    const std::uint32_t slot = routine.promise().slot;
    if (!target.IsRunning() && !scheduler.IsStopping(slot)) return false;
    scheduler.BeginWait(routine, detail::RoutineWait::Handle);
    scheduler.Slot(slot).waitTarget = target;
    return true;
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& outer = parent.promise();
    // A routine stopped from inside itself must not start anything more; suspending hands
    // control back to the scheduler, which then destroys the chain.
    if (outer.scheduler->IsStopping(outer.slot)) return std::noop_coroutine();
    promise_type& inner = child.promise();
    inner.scheduler = outer.scheduler;
    inner.slot = outer.slot;
    inner.parent = parent;
    return child;
}

void Routine::NestedAwaiter::await_resume() {
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle routine) const noexcept {
    promise_type& promise = routine.promise();
    if (promise.parent && !promise.scheduler->IsStopping(promise.slot)) return promise.parent;
    if (!promise.parent) promise.scheduler->MarkFinished(promise.slot);
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
    // A nested routine hands its error to its parent, which may catch it; the outermost one
    // logs it and ends, so one faulty routine never takes the game down.
    if (parent) {
        error = std::current_exception();
        return;
    }
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("Routine ended by an error: {}", e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown error");
    }
}

}  // namespace engine
