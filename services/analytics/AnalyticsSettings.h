// How the analytics client runs: where its event store lives, and whether it may run at all
// (`--no-analytics` turns it off, and its dependency check then answers UnavailableDisabled).
#pragma once

#include <chrono>
#include <filesystem>

namespace murk::services {

struct AnalyticsSettings {
    std::filesystem::path dataFolder;  // the events go to dataFolder/analytics/events.jsonl
    bool enabled = true;
    // The least time opening the event store takes: tests make the disk slow with it.
    std::chrono::milliseconds openDelay{0};
};

}  // namespace murk::services
