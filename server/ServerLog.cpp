// Log lines are written whole under a lock, so lines of request threads never interleave.
#include "server/ServerLog.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace murk::server {

namespace {
// Taken only around the write in WriteLogLine; UtcNow and the formatting run outside it.
std::mutex s_mutex;
std::atomic<bool> s_quiet{false};
}  // namespace

std::string UtcNow() {
    // Read once, so the seconds and the milliseconds belong to the same instant even when a second
    // turns over in between.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    // gmtime_r fills the caller's own struct; the shared buffer of plain gmtime would be a race
    // between request threads.
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return fmt::format("{}.{:03}Z", text, millis);
}

void SetLogQuiet(bool quiet) { s_quiet.store(quiet); }

void WriteLogLine(std::string_view level, const std::string& text) {
    if (s_quiet.load()) return;
    const std::string line = fmt::format("{} {}: {}\n", UtcNow(), level, text);
    std::lock_guard lock(s_mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace murk::server
