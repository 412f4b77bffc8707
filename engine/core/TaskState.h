// The inside of Task<T> and Completion<T>: one shared state per result, guarded by a small mutex
// because a result may complete on another thread (the analytics check runs on a worker).
//
// Frames of Task coroutines own themselves: a running one lives until it returns. A frame waiting
// on a result is resumed through MainThread when the result completes; if every producer of that
// result goes away without completing it (a panel destroyed while it asks, a timer dropped at
// shutdown), the waiting frame is destroyed instead, so nothing waits forever and nothing leaks.
// Included by Task.h and Completion.h.
#pragma once

#include "engine/core/Coroutine.h"
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace engine {

template <typename T = void>
class Task;

template <typename T = void>
class Completion;

namespace detail {

template <typename T>
class CompletionBase;

class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    ~TaskStateBase();  // an error nobody looked at goes to the log here

    bool IsCompleted() const;
    bool HasError();
    void Fail(std::exception_ptr error);

    // Producers: every Completion copy and the Task coroutine computing the result.
    void AddProducer();
    void RemoveProducer();

    // For the awaiter: false when the result is complete already (go on in this call).
    bool Suspend(std::coroutine_handle<> continuation);

protected:
    // Marks the result complete (the caller has stored the value) and posts the continuation.
    void FinishLocked(std::unique_lock<std::mutex>& lock);
    void ThrowIfCompletedLocked() const;
    // Marks the error seen and rethrows it, or does nothing; lock held.
    void RethrowLocked();
    std::unique_lock<std::mutex> Lock() const { return std::unique_lock(m_mutex); }
    bool CompletedLocked() const { return m_completed; }

private:
    mutable std::mutex m_mutex;
    bool m_completed = false;
    bool m_abandoned = false;
    bool m_observed = false;
    int m_producers = 0;
    std::exception_ptr m_error;
    std::coroutine_handle<> m_continuation;
};

template <typename T>
class TaskState : public TaskStateBase {
public:
    void Complete(T value) {
        auto lock = Lock();
        ThrowIfCompletedLocked();
        m_value.emplace(std::move(value));
        FinishLocked(lock);
    }
    T Take() {
        auto lock = Lock();
        if (!CompletedLocked()) throw std::logic_error("the result is not complete yet");
        RethrowLocked();
        if constexpr (std::is_copy_constructible_v<T>)
            return *m_value;
        else
            return std::move(*m_value);
    }

private:
    std::optional<T> m_value;
};

template <>
class TaskState<void> : public TaskStateBase {
public:
    void Complete() {
        auto lock = Lock();
        ThrowIfCompletedLocked();
        FinishLocked(lock);
    }
    void Take() {
        auto lock = Lock();
        if (!CompletedLocked()) throw std::logic_error("the result is not complete yet");
        RethrowLocked();
    }
};

template <typename T>
struct TaskAwaiter {
    std::shared_ptr<TaskState<T>> state;
    bool await_ready() const { return state->IsCompleted(); }
    bool await_suspend(std::coroutine_handle<> continuation) const {
        // Suspend may destroy the awaiting frame (and this awaiter with it): keep the state alive here.
        const std::shared_ptr<TaskState<T>> keep = state;
        return keep->Suspend(continuation);
    }
    T await_resume() const { return state->Take(); }
};

// Shared by the coroutine promises: owns the producer count of its task's state.
template <typename T>
class TaskPromiseBase {
public:
    TaskPromiseBase() : m_state(std::make_shared<TaskState<T>>()) { m_state->AddProducer(); }
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;
    ~TaskPromiseBase() { m_state->RemoveProducer(); }

    Task<T> get_return_object() { return Task<T>(m_state); }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    std::suspend_never final_suspend() const noexcept { return {}; }
    void unhandled_exception() { m_state->Fail(std::current_exception()); }

protected:
    std::shared_ptr<TaskState<T>> m_state;
};

template <typename T>
struct TaskPromise : TaskPromiseBase<T> {
    void return_value(T value) { this->m_state->Complete(std::move(value)); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
    void return_void() { this->m_state->Complete(); }
};

}  // namespace detail

}  // namespace engine
