// Routines: resumable procedures owned by a component, written as C++20 coroutines.
//
//   Routine Blink() {
//       while (true) { renderer->SetEnabled(!renderer->Enabled()); co_await WaitSeconds{0.5f}; }
//   }
//   RoutineHandle h = StartRoutine(Blink());   // first step runs here, up to the first wait
//
// Awaitables inside a routine:
//   co_await WaitSeconds{s};    resumes at the first tick at which s seconds of game time have passed
//   co_await NextFrame{};       resumes at the next tick
//   co_await handle;            waits until the routine behind handle has ended (it is not owned)
//   co_await OtherRoutine();    runs it nested, at once, and waits for it; stopping the outer one ends it
//
// Routines resume in step 5 of a tick, in the order they were started. They go on while their
// component is disabled and end when its object is destroyed or deactivated. A routine never
// resumes twice in one tick. Steady-state resumption allocates nothing.
#pragma once

#include "engine/core/Coroutine.h"
#include <cstdint>
#include <exception>

namespace engine {

class Component;
class RoutineScheduler;

namespace detail {
struct RoutineSlot;
}

// Names a started routine. Reads as not running once the routine has ended or was stopped;
// a handle to an ended routine never aliases a later one (slots carry a generation).
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    void Reset() { *this = RoutineHandle{}; }

    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

    // co_await handle: waits for that routine to end, without owning it.
    struct Awaiter;
    Awaiter operator co_await() const;

private:
    friend class RoutineScheduler;
    RoutineHandle(RoutineScheduler* scheduler, std::uint32_t index, std::uint32_t generation)
        : m_scheduler(scheduler), m_index(index), m_generation(generation) {}

    RoutineScheduler* m_scheduler = nullptr;
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;
};

struct WaitSeconds {
    float seconds = 0.0f;
};

struct NextFrame {};

// The coroutine type of a routine. Created suspended; StartRoutine (or co_await from another
// routine) runs it. Destroying an unstarted Routine destroys its frame.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Nested run: the child starts at once and the parent resumes when it ends.
    struct NestedAwaiter;
    NestedAwaiter operator co_await() && noexcept;

    Handle Release() noexcept;

private:
    explicit Routine(Handle handle) : m_handle(handle) {}
    Handle m_handle{};
};

}  // namespace engine

// The promise, awaiters and scheduler internals live in RoutineDetail.h so that this header
// stays readable; it is included here because templates and awaiters must be complete.
#include "engine/core/RoutineDetail.h"
