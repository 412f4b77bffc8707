// The gate's counting.
#include "server/ReplayGate.h"

namespace murk::server {

ReplayGate::Turn ReplayGate::Enter() {
    std::unique_lock lock(m_mutex);
    if (m_running < m_workers) {
        ++m_running;
        return Turn(this);
    }
    if (m_waiting >= m_queue) return Turn(nullptr);
    ++m_waiting;
    // The wait gives up the mutex while it sleeps, so Release can get in. The count is tested
    // again after each wake: a newcomer may have taken the freed place first, and this waiter then
    // sleeps on.
    const bool got = m_freed.wait_for(lock, m_maxWait, [this] { return m_running < m_workers; });
    --m_waiting;
    if (!got) return Turn(nullptr);
    ++m_running;
    return Turn(this);
}

int ReplayGate::Running() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

void ReplayGate::Release() {
    {
        std::lock_guard lock(m_mutex);
        --m_running;
    }
    m_freed.notify_one();
}

}  // namespace murk::server
