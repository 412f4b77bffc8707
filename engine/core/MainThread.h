// The main thread's queue: work posted from anywhere (other threads included) runs in step 6
// of the next tick, in the order posted. Also the tick clock's timers behind Delay().
#pragma once

#include <functional>

namespace engine {

class MainThread {
public:
    // Thread-safe.
    static void Post(std::function<void()> work);
    // Run by the loop in step 6: due timers fire, then everything posted so far runs
    // (work posted while draining runs in the same drain).
    static void RunPending();
    // Schedules `work` to be posted at the first tick whose game time reaches `gameTime`.
    static void PostAt(double gameTime, std::function<void()> work);
    // Drops everything queued (between tests, and at shutdown).
    static void Clear();
    static bool IsMainThread();
};

}  // namespace engine
