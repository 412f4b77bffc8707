// The bucket arithmetic. Buckets of players idle long enough to be full again are dropped now
// and then, so the map does not grow with every player ever seen.
#include "server/RateLimiter.h"

#include <algorithm>

namespace murk::server {

bool RateLimiter::Allow(std::int64_t playerId, double& retryAfterSeconds, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (m_buckets.size() > 100000) {
        const double refill = m_perSecond > 0 ? m_burst / m_perSecond : 0;
        std::erase_if(m_buckets, [&](const auto& entry) {
            return std::chrono::duration<double>(now - entry.second.at).count() > refill;
        });
    }
    auto [it, fresh] = m_buckets.try_emplace(playerId, Bucket{m_burst, now});
    Bucket& bucket = it->second;
    if (!fresh) {
        const double elapsed = std::chrono::duration<double>(now - bucket.at).count();
        bucket.tokens = std::min(m_burst, bucket.tokens + std::max(0.0, elapsed) * m_perSecond);
        bucket.at = now;
    }
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        retryAfterSeconds = 0;
        return true;
    }
    retryAfterSeconds = m_perSecond > 0 ? (1.0 - bucket.tokens) / m_perSecond : 60.0;
    return false;
}

}  // namespace murk::server
