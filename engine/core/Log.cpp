// The engine's log: formats "[12.345] info: text" with the game time and writes it to standard
// error, or to the sink a test installed. One lock around the write keeps lines whole when a
// worker thread (the analytics check, say) logs while the main thread does.
#include "engine/core/Log.h"

#include "engine/core/Time.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

// Recursive, so a sink that itself logs (a test helper echoing a line) cannot deadlock.
std::recursive_mutex& WriteMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

std::atomic<int> s_errorCount{0};

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    const std::string line =
        fmt::format("[{:.3f}] {}: {}", Time::GameTime(), level == LogLevel::Error ? "error" : "info", text);
    if (level == LogLevel::Error) s_errorCount.fetch_add(1, std::memory_order_relaxed);

    std::lock_guard lock(WriteMutex());
    if (CurrentSink()) {
        CurrentSink()(level, line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(WriteMutex());
    CurrentSink() = std::move(sink);
}

int Log::ErrorCount() { return s_errorCount.load(std::memory_order_relaxed); }

void Log::ResetCounts() { s_errorCount.store(0, std::memory_order_relaxed); }

}  // namespace engine
