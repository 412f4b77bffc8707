// Completion<T>: the producer's side of an asynchronous result. A button handler, a timer or a
// worker thread completes it (or fails it) exactly once; its task's awaiting continuation then
// runs on the main thread. If every copy goes without completing, the awaiting frame is
// destroyed instead of waiting forever. Include Task.h, which brings both sides.
#pragma once

#include "engine/core/TaskState.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

namespace engine {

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
