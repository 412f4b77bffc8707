// Shared states of asynchronous results, and Delay on the tick clock.
#include "engine/core/Task.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

namespace engine {

namespace detail {

namespace {

// A continuation posted to the main thread. If the queue is cleared before it runs (shutdown,
// between tests) the waiting frame is destroyed rather than leaked.
struct PendingResume {
    std::coroutine_handle<> frame;
    explicit PendingResume(std::coroutine_handle<> f) : frame(f) {}
    PendingResume(const PendingResume&) = delete;
    PendingResume& operator=(const PendingResume&) = delete;
    ~PendingResume() {
        if (frame) frame.destroy();
    }
    void Resume() { std::exchange(frame, {}).resume(); }
};

std::string Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

TaskStateBase::~TaskStateBase() {
    if (m_error && !m_observed) Log::Error("Task ended by an error nobody awaited: {}", Describe(m_error));
}

bool TaskStateBase::IsCompleted() const {
    auto lock = Lock();
    return m_completed;
}

bool TaskStateBase::HasError() {
    auto lock = Lock();
    if (!m_completed || !m_error) return false;
    m_observed = true;  // whoever asks has seen it
    return true;
}

void TaskStateBase::Fail(std::exception_ptr error) {
    auto lock = Lock();
    ThrowIfCompletedLocked();
    m_error = std::move(error);
    FinishLocked(lock);
}

void TaskStateBase::AddProducer() {
    auto lock = Lock();
    ++m_producers;
}

void TaskStateBase::RemoveProducer() {
    auto lock = Lock();
    if (--m_producers > 0 || m_completed) return;
    m_abandoned = true;
    std::coroutine_handle<> waiting = std::exchange(m_continuation, {});
    lock.unlock();
    if (!waiting) return;
    if (MainThread::IsMainThread())
        waiting.destroy();
    else
        MainThread::Post([pending = std::make_shared<PendingResume>(waiting)] {});  // destroyed on the main thread
}

bool TaskStateBase::Suspend(std::coroutine_handle<> continuation) {
    auto lock = Lock();
    if (m_completed) return false;  // completed on another thread since await_ready
    if (m_continuation) throw std::logic_error("a result is awaited by one caller at a time");
    if (m_abandoned) {
        // Nobody is left to complete it: waiting would never end.
        lock.unlock();
        continuation.destroy();
        return true;
    }
    m_continuation = continuation;
    return true;
}

void TaskStateBase::FinishLocked(std::unique_lock<std::mutex>& lock) {
    m_completed = true;
    const std::coroutine_handle<> waiting = std::exchange(m_continuation, {});
    lock.unlock();
    // Never resumed inline: the completer (a click handler, a worker thread) must not run the
    // awaiting caller's remaining steps inside its own call.
    if (waiting) MainThread::Post([pending = std::make_shared<PendingResume>(waiting)] { pending->Resume(); });
}

void TaskStateBase::ThrowIfCompletedLocked() const {
    if (m_completed) throw std::logic_error("a result completes exactly once");
}

void TaskStateBase::RethrowLocked() {
    if (!m_error) return;
    m_observed = true;
    std::rethrow_exception(m_error);
}

}  // namespace detail

Task<> Delay(int milliseconds) {
    Completion<> done;
    if (milliseconds > 0)
        MainThread::PostAt(Time::GameTime() + milliseconds / 1000.0, [done] { done.Complete(); });
    else
        done.Complete();
    return done.GetTask();
}

}  // namespace engine
