// The analytics client's event store: one JSON object a line in analytics/events.jsonl,
//   {"time": "2026-12-22T20:33:55Z", "event": "character_hit", "params": [["score", 12], ["obstacle", "Ghost"]]}
// appended with one write per event. A game sends a handful of events, so a write each costs
// nothing that matters, and a crash loses none of them. A line is in the file whole or not at
// all: a write the disk has no room for is taken back, and a line cut short by a stop in the
// middle of its write (a power cut) is dropped, with a note, when the store opens next.
#pragma once

#include "services/analytics/EventParameter.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace murk::services {

class EventStore {
public:
    // The store's file inside a data folder.
    static std::filesystem::path PathIn(const std::filesystem::path& dataFolder);
    // Creates the folder and opens the file for appending; empty (with `error` set) when it
    // cannot. A last line without its line break is cut off, with an info line saying so.
    static std::unique_ptr<EventStore> Open(const std::filesystem::path& dataFolder, std::error_code& error);

    // One line, without its line break. Strings are escaped as JSON needs (bytes that are not
    // UTF-8 become U+FFFD rather than a line no reader can parse).
    static std::string FormatLine(std::string_view time, std::string_view event,
                                  const std::vector<EventParameter>& params);

    // Appends the line, stamped with the current UTC time. A failed write leaves the file as it
    // was and is reported once (one error line); the store keeps trying with the next events.
    void Append(std::string_view event, const std::vector<EventParameter>& params);
    // The same, stamped with the time the event was sent (one that waited for the store).
    void AppendAt(std::string_view time, std::string_view event, const std::vector<EventParameter>& params);

    const std::filesystem::path& Path() const { return m_path; }

    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;
    ~EventStore();

private:
    EventStore(std::filesystem::path path, int fd) : m_path(std::move(path)), m_fd(fd) {}

    std::filesystem::path m_path;
    std::mutex m_mutex;  // events may be logged from any thread
    int m_fd;            // opened for appending
    bool m_reportedWriteError = false;
};

}  // namespace murk::services
