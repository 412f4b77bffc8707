// Our analytics client: an asynchronous dependency check, the default app object, the
// predefined event names and event logging. Events are appended to analytics/events.jsonl in
// the data folder (see EventStore) and stay on the machine.
//
//   AnalyticsClient::Configure({dataFolder, enabled});          // once, at start
//   DependencyStatus s = co_await AnalyticsClient::CheckAndFixDependenciesAsync();
//   if (s == DependencyStatus::Available) keep(AnalyticsClient::DefaultInstance());
//   AnalyticsClient::LogEvent(AnalyticsClient::EventLevelStart(), {{"highscore", 12}});
//
// The check runs on a worker thread (it touches the disk); its result completes on the main
// thread, in step 6 of the first tick after the call, so a run gets it at the same tick every
// time. Events logged while a check is under way are kept (up to MaxWaitingEvents, each with
// the time it was sent) and written, in order, before its answer is handed over when it is
// Available, or dropped when it is not; events logged with no check under way and none
// answered Available are dropped.
#pragma once

#include "engine/core/Task.h"
#include "services/analytics/AnalyticsApp.h"
#include "services/analytics/AnalyticsSettings.h"
#include "services/analytics/DependencyStatus.h"
#include "services/analytics/EventParameter.h"

#include <memory>
#include <string_view>
#include <vector>

namespace murk::services {

class AnalyticsClient {
public:
    static void Configure(AnalyticsSettings settings);

    static engine::Task<DependencyStatus> CheckAndFixDependenciesAsync();
    // Empty until a dependency check has answered Available.
    static std::shared_ptr<AnalyticsApp> DefaultInstance();

    static std::string_view EventLevelStart() { return "level_start"; }
    static std::string_view EventPostScore() { return "post_score"; }

    static void LogEvent(std::string_view name, const std::vector<EventParameter>& params);
    static constexpr std::size_t MaxWaitingEvents = 1000;

    // Waits for running checks and forgets the default app and the settings (tests, shutdown).
    static void Reset();
};

}  // namespace murk::services
