// How the analytics client runs: where its event store lives, and whether it may run at all
// (`--no-analytics` turns it off, and its dependency check then answers UnavailableDisabled).
#pragma once

#include <filesystem>

namespace murk::services {

struct AnalyticsSettings {
    std::filesystem::path dataFolder;  // the events go to dataFolder/analytics/events.jsonl
    bool enabled = true;
};

}  // namespace murk::services
