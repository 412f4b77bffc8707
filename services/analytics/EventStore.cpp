// Formats and appends analytics events. The line is written by hand around nlohmann::json's
// string escaping so the keys keep the order a reader expects (time, event, params) and the
// parameters stay pairs in the order they were sent.
#include "services/analytics/EventStore.h"

#include "services/common/UtcTimestamp.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace murk::services {

namespace {

void AppendJsonString(std::string& out, std::string_view text) {
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::filesystem::path EventStore::PathIn(const std::filesystem::path& dataFolder) {
    return dataFolder / "analytics" / "events.jsonl";
}

namespace {

// A stop in the middle of a write can leave the last line without its end. It holds no whole
// event and would glue itself to the next one, so it goes; the whole lines before it stay.
void DropTornLastLine(int fd, const std::filesystem::path& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size == 0) return;
    const off_t size = info.st_size;
    char last = '\n';
    if (::pread(fd, &last, 1, size - 1) != 1 || last == '\n') return;
    // Back to the last line break, a block at a time.
    off_t end = size - 1;
    off_t keep = 0;
    char block[4096];
    while (end > 0 && keep == 0) {
        const off_t from = end > static_cast<off_t>(sizeof block) ? end - static_cast<off_t>(sizeof block) : 0;
        const ssize_t got = ::pread(fd, block, static_cast<std::size_t>(end - from), from);
        if (got <= 0) return;
        for (ssize_t i = got - 1; i >= 0; --i) {
            if (block[i] == '\n') {
                keep = from + i + 1;
                break;
            }
        }
        end = from;
    }
    if (::ftruncate(fd, keep) != 0) {
        engine::Log::Error("Analytics: {} ends in a line cut short that could not be taken off: {}", path.string(),
                           std::strerror(errno));
        return;
    }
    engine::Log::Info("Analytics: {} ended in a line cut short ({} bytes, from a run that stopped while writing it); "
                      "it is dropped and the whole lines before it are kept",
                      path.string(), size - keep);
}

}  // namespace

std::unique_ptr<EventStore> EventStore::Open(const std::filesystem::path& dataFolder, std::error_code& error) {
    error.clear();
    const std::filesystem::path path = PathIn(dataFolder);
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return nullptr;
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::error_code(errno, std::generic_category());
        return nullptr;
    }
    DropTornLastLine(fd, path);
    return std::unique_ptr<EventStore>(new EventStore(path, fd));
}

EventStore::~EventStore() { ::close(m_fd); }

std::string EventStore::FormatLine(std::string_view time, std::string_view event,
                                   const std::vector<EventParameter>& params) {
    std::string line = "{\"time\": ";
    AppendJsonString(line, time);
    line += ", \"event\": ";
    AppendJsonString(line, event);
    line += ", \"params\": [";
    bool first = true;
    for (const EventParameter& param : params) {
        if (!first) line += ", ";
        first = false;
        line += '[';
        AppendJsonString(line, param.name);
        line += ", ";
        if (const auto* number = std::get_if<std::int64_t>(&param.value))
            line += std::to_string(*number);
        else
            AppendJsonString(line, std::get<std::string>(param.value));
        line += ']';
    }
    line += "]}";
    return line;
}

void EventStore::Append(std::string_view event, const std::vector<EventParameter>& params) {
    AppendAt(UtcTimestampNow(), event, params);
}

void EventStore::AppendAt(std::string_view time, std::string_view event, const std::vector<EventParameter>& params) {
    std::string line = FormatLine(time, event, params);
    line += '\n';
    std::lock_guard lock(m_mutex);
    struct stat before {};
    const bool sized = ::fstat(m_fd, &before) == 0;
    std::size_t written = 0;
    int problem = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(m_fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            problem = n < 0 ? errno : ENOSPC;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (written == line.size()) {
        if (m_reportedWriteError) {
            m_reportedWriteError = false;
            engine::Log::Info("Analytics: events are written to {} again", m_path.string());
        }
        return;
    }
    // Part of a line on a full disk: taken back, so the next event does not continue it.
    if (written > 0 && sized) (void)::ftruncate(m_fd, before.st_size);
    if (m_reportedWriteError) return;
    m_reportedWriteError = true;
    engine::Log::Error("Analytics: could not write an event to {}: {}", m_path.string(), std::strerror(problem));
}

}  // namespace murk::services
