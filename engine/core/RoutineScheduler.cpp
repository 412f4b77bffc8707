// Slots, start order and the step-5 walk. See RoutineScheduler.h for the layout.
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

namespace {
// A fraction of a tick: sums of float tick lengths land a hair short of round numbers.
constexpr double kWaitEpsilon = 1e-4;
}  // namespace

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Routine routine, const Component* owner) {
    const Routine::Handle frame = routine.Release();
    if (!frame) return {};

    std::uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    detail::RoutineSlot& slot = m_slots[index];
    const std::uint32_t generation = slot.generation;
    slot = detail::RoutineSlot{};
    slot.generation = generation;
    slot.root = frame;
    slot.leaf = frame;
    slot.owner = owner;
    frame.promise().scheduler = this;
    frame.promise().slot = index;
    m_order.push_back({index, generation});
    ++m_occupied;

    Run(index);
    return RoutineHandle(this, index, generation);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (handle.m_scheduler != this) {
        if (handle.m_scheduler) handle.m_scheduler->Stop(handle);
        return;
    }
    if (!IsRunning(handle.m_index, handle.m_generation)) return;
    detail::RoutineSlot& slot = m_slots[handle.m_index];
    if (slot.running)
        slot.stopping = true;
    else
        Release(handle.m_index);
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (m_occupied == 0) return;
    for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
        const detail::RoutineSlot& slot = m_slots[i];
        if (slot.root && slot.owner == owner && !slot.stopping && !slot.finished)
            Stop(RoutineHandle(this, i, slot.generation));
    }
}

void RoutineScheduler::StopEverything() {
    for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
        const detail::RoutineSlot& slot = m_slots[i];
        if (slot.root && !slot.stopping && !slot.finished) Stop(RoutineHandle(this, i, slot.generation));
    }
}

bool RoutineScheduler::IsRunning(std::uint32_t index, std::uint32_t generation) const {
    if (index >= m_slots.size()) return false;
    const detail::RoutineSlot& slot = m_slots[index];
    return slot.generation == generation && slot.root && !slot.stopping && !slot.finished;
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(m_slots.begin(), m_slots.end(), [](const detail::RoutineSlot& s) {
        return s.root && !s.stopping && !s.finished;
    }));
}

void RoutineScheduler::BeginWait(std::coroutine_handle<Routine::promise_type> leaf, detail::RoutineWait wait) {
    detail::RoutineSlot& slot = m_slots[leaf.promise().slot];
    slot.leaf = leaf;
    slot.wait = wait;
    slot.waitTick = Time::Tick();
    slot.waitStart = Time::GameTime();
}

bool RoutineScheduler::IsDue(const detail::RoutineSlot& slot) const {
    switch (slot.wait) {
        case detail::RoutineWait::Seconds:
            // Never in the tick the wait began: WaitSeconds{0} still yields to the next tick.
            return Time::Tick() > slot.waitTick &&
                   Time::GameTime() - slot.waitStart >= static_cast<double>(slot.waitSeconds) - kWaitEpsilon;
        case detail::RoutineWait::NextFrame:
            return Time::Tick() > slot.waitTick;
        case detail::RoutineWait::Handle:
            return !slot.waitTarget.IsRunning();
        case detail::RoutineWait::None:
            break;
    }
    return false;
}

void RoutineScheduler::ResumeDue() {
    // Routines started during the walk append to m_order; they are not visited until next tick.
    const std::size_t count = m_order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const OrderEntry entry = m_order[i];
        if (!IsRunning(entry.index, entry.generation)) continue;
        const detail::RoutineSlot& slot = m_slots[entry.index];
        if (slot.running || !IsDue(slot)) continue;
        Run(entry.index);
    }
    std::erase_if(m_order, [this](const OrderEntry& e) { return !IsRunning(e.index, e.generation); });
}

void RoutineScheduler::Run(std::uint32_t index) {
    Routine::Handle leaf;
    {
        detail::RoutineSlot& slot = m_slots[index];
        slot.running = true;
        slot.wait = detail::RoutineWait::None;
        slot.waitTarget = {};
        leaf = slot.leaf;
    }
    leaf.resume();
    // The routine may have started others, so the vector may have moved: look the slot up again.
    detail::RoutineSlot& slot = m_slots[index];
    slot.running = false;
    if (slot.finished || slot.stopping) Release(index);
}

void RoutineScheduler::Release(std::uint32_t index) {
    detail::RoutineSlot& slot = m_slots[index];
    Routine::Handle root = slot.root;  // not const: destroy() is not const in every standard library
    const std::uint32_t next = slot.generation + 1;
    slot = detail::RoutineSlot{};
    slot.generation = next;
    m_free.push_back(index);
    if (root) --m_occupied;
    // Last, because the frames' destructors may start or stop routines themselves.
    if (root) root.destroy();
}

}  // namespace engine
