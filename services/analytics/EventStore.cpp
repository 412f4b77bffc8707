// Formats and appends analytics events. The line is written by hand around nlohmann::json's
// string escaping so the keys keep the order a reader expects (time, event, params) and the
// parameters stay pairs in the order they were sent.
#include "services/analytics/EventStore.h"

#include "services/common/UtcTimestamp.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>

namespace murk::services {

namespace {

void AppendJsonString(std::string& out, std::string_view text) {
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::filesystem::path EventStore::PathIn(const std::filesystem::path& dataFolder) {
    return dataFolder / "analytics" / "events.jsonl";
}

std::unique_ptr<EventStore> EventStore::Open(const std::filesystem::path& dataFolder, std::error_code& error) {
    error.clear();
    const std::filesystem::path path = PathIn(dataFolder);
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return nullptr;
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        error = std::error_code(errno, std::generic_category());
        return nullptr;
    }
    return std::unique_ptr<EventStore>(new EventStore(path, file));
}

EventStore::~EventStore() { std::fclose(m_file); }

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
    const bool written = std::fwrite(line.data(), 1, line.size(), m_file) == line.size() && std::fflush(m_file) == 0;
    if (written || m_reportedWriteError) return;
    m_reportedWriteError = true;
    engine::Log::Error("Analytics: could not write an event to {}", m_path.string());
}

}  // namespace murk::services
