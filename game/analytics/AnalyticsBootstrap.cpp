// The analytics setup: the client's dependency check runs on its worker; this continuation runs
// on the main thread, so the service slot is only ever written there.
#include "game/analytics/AnalyticsBootstrap.h"

#include "engine/core/Log.h"
#include "game/generic/ServiceLocator.h"
#include "services/analytics/AnalyticsClient.h"

namespace murk {

engine::Task<> AnalyticsBootstrap::SetupAnalyticsAsync() {
    // The sending sink goes in at once, before the check has answered: what the game sends
    // meanwhile (the first level_start, on a slow disk) waits in the client and is written once
    // the store is ready. Should the check fail, the client drops it all, so the sink stays: it
    // sends nothing then, as the no-op sink would, and nothing can point at a sink that is gone.
    auto remote = std::make_unique<RemoteAnalyticEvents>(nullptr);
    RemoteAnalyticEvents& sink = *remote;
    ServiceLocator<IAnalyticEvents>::Service = remote.get();
    // A sink from an earlier setup goes only now, after the slot no longer points at it.
    s_remoteEvents = std::move(remote);
    const services::DependencyStatus status = co_await services::AnalyticsClient::CheckAndFixDependenciesAsync();
    if (status == services::DependencyStatus::Available) {
        sink.KeepAppAlive(services::AnalyticsClient::DefaultInstance());
    } else {
        engine::Log::Error("Could not resolve all dependencies of the analytics client: {}",
                           services::DependencyStatusName(status));
    }
}

void AnalyticsBootstrap::ReleaseRemoteSink() {
    if (ServiceLocator<IAnalyticEvents>::Service == s_remoteEvents.get()) ServiceLocator<IAnalyticEvents>::Service = nullptr;
    s_remoteEvents.reset();
}

}  // namespace murk
