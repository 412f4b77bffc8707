// ISO-8601 UTC stamps through gmtime_r, which is thread-safe (the analytics client may stamp
// from its worker as well as from the main thread).
#include "services/common/UtcTimestamp.h"

#include <fmt/format.h>

#include <ctime>

namespace murk::services {

std::string UtcTimestamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    if (gmtime_r(&seconds, &utc) == nullptr) return "1970-01-01T00:00:00Z";
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec);
}

std::string UtcTimestampNow() { return UtcTimestamp(std::chrono::system_clock::now()); }

}  // namespace murk::services
