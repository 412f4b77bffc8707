// The inside of Task<T> and Completion<T>: one shared state per result, guarded by a small mutex
// because a result may complete on another thread (the analytics check runs on a worker).
//
// Frames of Task coroutines own themselves: a running one lives until it returns. A frame waiting
// on a result is resumed through MainThread when the result completes; if every producer of that
// result goes away without completing it (a panel destroyed while it asks, a timer dropped at
// shutdown), the waiting frame is destroyed instead, so nothing waits forever and nothing leaks.
// Included by Task.h.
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

template <typename T>
class Task {
public:
    using promise_type = detail::TaskPromise<T>;

    Task() = default;
    bool IsCompleted() const { return m_state && m_state->IsCompleted(); }
    bool HasError() const { return m_state && m_state->HasError(); }
    // The value, or the error rethrown; throws std::logic_error before completion.
    T Result() const {
        if (!m_state) throw std::logic_error("an empty task has no result");
        return m_state->Take();
    }

    detail::TaskAwaiter<T> operator co_await() const {
        if (!m_state) throw std::logic_error("an empty task cannot be awaited");
        return {m_state};
    }

private:
    friend class detail::TaskPromiseBase<T>;
    friend class detail::CompletionBase<T>;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : m_state(std::move(state)) {}
    std::shared_ptr<detail::TaskState<T>> m_state;
};

namespace detail {

// Completion's copies share one producer count, so a result is abandoned only when the last
// copy goes (a lambda holding a copy, a worker thread holding another).
template <typename T>
class CompletionBase {
public:
    CompletionBase() : m_state(std::make_shared<TaskState<T>>()) { m_state->AddProducer(); }
    CompletionBase(const CompletionBase& other) : m_state(other.m_state) {
        if (m_state) m_state->AddProducer();
    }
    CompletionBase(CompletionBase&& other) noexcept : m_state(std::move(other.m_state)) {}
    CompletionBase& operator=(CompletionBase other) noexcept {
        std::swap(m_state, other.m_state);
        return *this;
    }
    ~CompletionBase() {
        if (m_state) m_state->RemoveProducer();
    }

    Task<T> GetTask() const { return Task<T>(State()); }
    bool IsCompleted() const { return State()->IsCompleted(); }
    void Fail(std::exception_ptr error) const { State()->Fail(std::move(error)); }

protected:
    const std::shared_ptr<TaskState<T>>& State() const {
        if (!m_state) throw std::logic_error("this completion was moved from");
        return m_state;
    }

private:
    std::shared_ptr<TaskState<T>> m_state;
};

}  // namespace detail

template <typename T>
class Completion : public detail::CompletionBase<T> {
public:
    void Complete(T value) const { this->State()->Complete(std::move(value)); }
};

template <>
class Completion<void> : public detail::CompletionBase<void> {
public:
    void Complete() const { State()->Complete(); }
};

}  // namespace engine
