// Each player's submissions are limited: a bucket of `burst` submissions that refills at
// `perMinute`. Kept in the server's memory: behind a load balancer each server counts its own,
// which bounds the work one player can cause on any one machine.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace murk::server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double perMinute, double burst) : m_perSecond(perMinute / 60.0), m_burst(burst) {}

    // True when the player may submit now (and counts it); false with the seconds to wait.
    bool Allow(std::int64_t playerId, double& retryAfterSeconds, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    double m_perSecond;
    double m_burst;
    std::unordered_map<std::int64_t, Bucket> m_buckets;
    std::mutex m_mutex;
};

}  // namespace murk::server
