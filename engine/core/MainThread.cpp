// The main thread's queue and the tick clock's timers. Anything may post from any thread; the
// loop drains the queue in step 6 of a tick. Timers are kept on game time, never the wall clock,
// so a run replays identically however fast the machine is.
#include "engine/core/MainThread.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {

struct Timer {
    double dueTime;
    std::uint64_t order;  // equal due times fire in the order they were set
    std::function<void()> work;
};

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    std::vector<Timer> timers;  // a heap on (dueTime, order)
    std::uint64_t nextTimerOrder = 0;
    std::vector<std::function<void()>> spare;  // a drained buffer kept for reuse
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// Statics are initialised by the thread that runs main(), which is the game's main thread.
const std::thread::id s_mainThread = std::this_thread::get_id();

// A fraction of any tick length, so float sums of tick lengths still reach their target tick.
constexpr double kTimeEpsilon = 1e-4;

bool LaterTimer(const Timer& a, const Timer& b) {
    if (a.dueTime != b.dueTime) return a.dueTime > b.dueTime;
    return a.order > b.order;
}

void RunGuarded(std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        Log::Error("Main-thread work ended by an error: {}", e.what());
    } catch (...) {
        Log::Error("Main-thread work ended by an unknown error");
    }
}

}  // namespace

void MainThread::Post(std::function<void()> work) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.posted.push_back(std::move(work));
}

void MainThread::PostAt(double gameTime, std::function<void()> work) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.timers.push_back(Timer{gameTime, q.nextTimerOrder++, std::move(work)});
    std::push_heap(q.timers.begin(), q.timers.end(), LaterTimer);
}

void MainThread::RunPending() {
    Queue& q = TheQueue();
    const double now = Time::GameTime();

    // Due timers first, each one taken under the lock and run outside it (it may set new timers).
    while (true) {
        std::function<void()> work;
        {
            std::lock_guard lock(q.mutex);
            if (q.timers.empty() || q.timers.front().dueTime > now + kTimeEpsilon) break;
            std::pop_heap(q.timers.begin(), q.timers.end(), LaterTimer);
            work = std::move(q.timers.back().work);
            q.timers.pop_back();
        }
        RunGuarded(work);
    }

    // Then the queue, again and again until it stays empty: a continuation that completes another
    // result posts that result's continuation, and it belongs to this same step.
    while (true) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(q.mutex);
            if (q.posted.empty()) break;
            batch.swap(q.posted);
            q.posted.swap(q.spare);
        }
        for (auto& work : batch) RunGuarded(work);
        batch.clear();
        std::lock_guard lock(q.mutex);
        if (q.spare.capacity() < batch.capacity()) q.spare.swap(batch);
    }
}

void MainThread::Clear() {
    Queue& q = TheQueue();
    // Dropping work can destroy coroutine frames whose destructors post or set timers again, so
    // the lists are taken out under the lock, destroyed outside it, and the process repeats.
    while (true) {
        std::vector<std::function<void()>> posted;
        std::vector<Timer> timers;
        {
            std::lock_guard lock(q.mutex);
            if (q.posted.empty() && q.timers.empty()) break;
            posted.swap(q.posted);
            timers.swap(q.timers);
        }
    }
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == s_mainThread; }

}  // namespace engine
