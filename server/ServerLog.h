// The server's log: one line per entry on standard error, "2026-12-25T08:00:00.123Z info: text".
// Tokens and database passwords never reach it.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace murk::server {

// The current UTC time to the millisecond, as stored with every score.
std::string UtcNow();

void WriteLogLine(std::string_view level, const std::string& text);
// Tests keep their output quiet.
void SetLogQuiet(bool quiet);

template <typename... Args>
void LogInfo(fmt::format_string<Args...> format, Args&&... args) {
    WriteLogLine("info", fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void LogError(fmt::format_string<Args...> format, Args&&... args) {
    WriteLogLine("error", fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace murk::server
