// The engine's log: one line per entry on standard error, "[12.345] info: text", stamped with game time.
// Tests may capture lines instead of printing them; the count of error lines feeds the run report.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }

    static void Write(LogLevel level, std::string_view text);

    // Replaces the standard-error writer (tests capture lines); an empty function restores it.
    using Sink = std::function<void(LogLevel, std::string_view line)>;
    static void SetSink(Sink sink);

    static int ErrorCount();
    static void ResetCounts();
};

}  // namespace engine
