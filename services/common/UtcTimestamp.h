// Wall-clock stamps for what the services keep on disk (analytics events, leaderboard rows).
// The only use of the wall clock in the program: these stamps are records for people, and
// nothing in the game's logic ever reads them back.
#pragma once

#include <chrono>
#include <string>

namespace murk::services {

// "2026-12-22T20:33:55Z": UTC, whole seconds, ISO-8601.
std::string UtcTimestamp(std::chrono::system_clock::time_point when);
std::string UtcTimestampNow();

}  // namespace murk::services
