// RoutineScheduler: the scene's routines, each in a slot of a reused vector (so starting and
// ending routines reuses storage and steady-state ticks allocate nothing). A RoutineHandle is the
// slot's index and generation; a slot's generation moves on when its routine ends, so an old
// handle never names a later routine.
//
// Resume order is start order: a list of (slot, generation) in the order routines started,
// walked in step 5 up to its length at the start of the walk, so a routine started during
// step 5 first resumes in the next tick.
#pragma once

#include "engine/core/Routine.h"

#include "engine/core/Coroutine.h"
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

namespace detail {

enum class RoutineWait : std::uint8_t { None, Seconds, NextFrame, Handle };

struct RoutineSlot {
    std::coroutine_handle<Routine::promise_type> root{};
    std::coroutine_handle<Routine::promise_type> leaf{};  // the innermost frame, where it waits
    const Component* owner = nullptr;
    std::uint32_t generation = 1;
    RoutineWait wait = RoutineWait::None;
    std::int64_t waitTick = 0;   // tick at which the wait began
    double waitStart = 0.0;      // game time at which the wait began
    float waitSeconds = 0.0f;
    RoutineHandle waitTarget{};
    bool running = false;   // its frames are on the call stack now
    bool stopping = false;  // stopped while running: frames go when it suspends
    bool finished = false;
};

}  // namespace detail

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();  // destroys every routine still running

    // Runs the first step now, inside this call. owner may be null (routines of the engine itself).
    RoutineHandle Start(Routine routine, const Component* owner = nullptr);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* owner);
    void StopEverything();

    // Step 5 of the tick.
    void ResumeDue();

    bool IsRunning(std::uint32_t index, std::uint32_t generation) const;
    std::size_t RunningCount() const;

private:
    friend struct Routine::promise_type;
    friend struct Routine::NestedAwaiter;
    friend struct RoutineHandle::Awaiter;
    friend struct detail::WaitSecondsAwaiter;
    friend struct detail::NextFrameAwaiter;

    struct OrderEntry {
        std::uint32_t index;
        std::uint32_t generation;
    };

    detail::RoutineSlot& Slot(std::uint32_t index) { return m_slots[index]; }
    bool IsStopping(std::uint32_t index) const { return m_slots[index].stopping; }
    void BeginWait(std::coroutine_handle<Routine::promise_type> leaf, detail::RoutineWait wait);
    void MarkFinished(std::uint32_t index) { m_slots[index].finished = true; }

    bool IsDue(const detail::RoutineSlot& slot) const;
    void Run(std::uint32_t index);
    void Release(std::uint32_t index);

    std::vector<detail::RoutineSlot> m_slots;
    std::vector<std::uint32_t> m_free;
    std::vector<OrderEntry> m_order;
    std::size_t m_occupied = 0;  // slots holding frames; StopAll has nothing to look for at 0
};

}  // namespace engine
