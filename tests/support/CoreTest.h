// Shared by the engine core's tests: a fresh session per test, and a capture of the lines written
// to the log.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/runtime/Session.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace engine::testing {

class LogCapture {
public:
    LogCapture() {
        Log::SetSink([this](LogLevel level, std::string_view line) {
            std::lock_guard lock(m_mutex);
            (level == LogLevel::Error ? m_errors : m_infos).emplace_back(line);
        });
    }
    ~LogCapture() { Log::SetSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Errors() const {
        std::lock_guard lock(m_mutex);
        return m_errors;
    }
    std::vector<std::string> Infos() const {
        std::lock_guard lock(m_mutex);
        return m_infos;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_infos;
};

// Every core test runs in a session of its own (tick 0, nothing queued, no input, no links),
// with the log captured.
class CoreTest : public ::testing::Test {
protected:
    Session session;
    LogCapture log;
};

}  // namespace engine::testing
