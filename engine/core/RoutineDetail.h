// The inside of a routine: its promise and the awaiters it accepts. Included by Routine.h;
// RoutineScheduler owns the slots these talk to.
//
// A routine's frames form a chain: the root frame (owned by its slot) and the routines it runs
// nested, each owned by the awaiter in its parent's frame. Destroying the root therefore destroys
// the whole chain, which is what StopRoutine means. Frames are only ever destroyed while the
// chain is suspended; a stop asked for while the routine runs waits until it next suspends.
#pragma once

#include "engine/core/RoutineFramePool.h"

#include "engine/core/Coroutine.h"
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {

struct WaitSecondsAwaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> routine) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> routine) const noexcept;
    void await_resume() const noexcept {}
};

template <typename U>
inline constexpr bool kIsRoutineWait = std::is_same_v<std::remove_cvref_t<U>, WaitSeconds> ||
                                       std::is_same_v<std::remove_cvref_t<U>, NextFrame> ||
                                       std::is_same_v<std::remove_cvref_t<U>, RoutineHandle> ||
                                       std::is_same_v<U, Routine>;

}  // namespace detail

struct RoutineHandle::Awaiter {
    RoutineHandle target;
    bool await_ready() const noexcept { return false; }
    // Goes on at once (returns false) when the target has already ended.
    bool await_suspend(std::coroutine_handle<Routine::promise_type> routine) const noexcept;
    void await_resume() const noexcept {}
};

inline RoutineHandle::Awaiter RoutineHandle::operator co_await() const { return Awaiter{*this}; }

struct Routine::NestedAwaiter {
    Handle child;

    explicit NestedAwaiter(Handle c) noexcept : child(c) {}
    NestedAwaiter(NestedAwaiter&& other) noexcept : child(std::exchange(other.child, {})) {}
    NestedAwaiter(const NestedAwaiter&) = delete;
    NestedAwaiter& operator=(const NestedAwaiter&) = delete;
    NestedAwaiter& operator=(NestedAwaiter&&) = delete;
    ~NestedAwaiter() {
        if (child) child.destroy();
    }

    bool await_ready() const noexcept { return !child; }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();  // an error that ended the child goes on in the parent
};

struct Routine::promise_type {
    RoutineScheduler* scheduler = nullptr;
    std::uint32_t slot = 0;
    Handle parent{};
    std::exception_ptr error{};

    // Frames come from a pool of reused blocks, so starting a routine in a steady game does not
    // touch the heap.
    static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeRoutineFrame(frame, size); }

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle routine) const noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept;

    detail::WaitSecondsAwaiter await_transform(WaitSeconds wait) const noexcept { return {wait.seconds}; }
    detail::NextFrameAwaiter await_transform(NextFrame) const noexcept { return {}; }
    RoutineHandle::Awaiter await_transform(const RoutineHandle& handle) const noexcept { return {handle}; }
    NestedAwaiter await_transform(Routine&& routine) const noexcept { return NestedAwaiter{routine.Release()}; }

    // A routine resumes only from the scheduler, so it cannot await a Task (whose continuation
    // would resume a frame that StopRoutine may already have destroyed). Poll IsCompleted instead.
    template <typename U>
        requires(!detail::kIsRoutineWait<U>)
    void await_transform(U&&) const {
        static_assert(!sizeof(U*),
                      "a routine awaits WaitSeconds, NextFrame, a RoutineHandle or std::move(a Routine)");
    }
};

inline Routine::Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}

inline Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle) m_handle.destroy();
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

inline Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

inline Routine::NestedAwaiter Routine::operator co_await() && noexcept { return NestedAwaiter{Release()}; }

inline Routine::Handle Routine::Release() noexcept { return std::exchange(m_handle, {}); }

}  // namespace engine
