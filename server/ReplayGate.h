// The bounded pool of replay workers: at most `workers` replays run at once, at most `queue`
// more wait for a turn, and a wait has a time limit. A request that finds the queue full, or
// waits too long, is answered "busy" at once instead of piling up threads and processes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace murk::server {

class ReplayGate {
public:
    ReplayGate(int workers, int queue, std::chrono::milliseconds maxWait)
        : m_workers(workers < 1 ? 1 : workers), m_queue(queue < 0 ? 0 : queue), m_maxWait(maxWait) {}

    class Turn {
    public:
        explicit Turn(ReplayGate* gate) : m_gate(gate) {}
        Turn(Turn&& other) noexcept : m_gate(other.m_gate) { other.m_gate = nullptr; }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        Turn& operator=(Turn&&) = delete;
        ~Turn() {
            if (m_gate) m_gate->Release();
        }
        explicit operator bool() const { return m_gate != nullptr; }

    private:
        ReplayGate* m_gate;
    };

    // An empty turn when the server is too busy.
    Turn Enter();
    int Running() const;

private:
    void Release();

    const int m_workers;
    const int m_queue;
    const std::chrono::milliseconds m_maxWait;
    int m_running = 0;
    int m_waiting = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
};

}  // namespace murk::server
