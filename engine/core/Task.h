// Asynchronous results: Task<T> (a coroutine type and a result handle) and Completion<T>
// (the producer's side).
//
//   Task<bool> AskPlayer() { Completion<bool> c; panel->Open(c); co_return co_await c.GetTask(); }
//
// A Task coroutine starts at once and runs until it awaits a result that is not complete;
// awaiting a complete result goes on within the same call. A result completes exactly once
// (a second completion throws std::logic_error). When a result completes later -- from a button
// handler, a timer, or another thread -- the awaiting continuation is posted to the main thread
// and runs in step 6 of a tick (see MainThread). A task that ends in an error and is never
// awaited writes the error to the log when its last handle goes away.
#pragma once

#include "engine/core/Completion.h"
#include "engine/core/TaskState.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace engine {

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

// A real-time delay counted on the tick clock: completes at the first tick at or after
// ms milliseconds of game time. Delay(0) is complete when created.
Task<> Delay(int milliseconds);

}  // namespace engine
