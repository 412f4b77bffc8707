// The analytics setup: the client's dependency check runs on its worker; this continuation runs
// on the main thread, so the service slot is only ever written there.
#include "game/analytics/AnalyticsBootstrap.h"

#include "engine/core/Log.h"
#include "game/generic/ServiceLocator.h"
#include "services/analytics/AnalyticsClient.h"

namespace murk {

engine::Task<> AnalyticsBootstrap::SetupAnalyticsAsync() {
    const services::DependencyStatus status = co_await services::AnalyticsClient::CheckAndFixDependenciesAsync();
    if (status == services::DependencyStatus::Available) {
        auto remote = std::make_unique<RemoteAnalyticEvents>(services::AnalyticsClient::DefaultInstance());
        ServiceLocator<IAnalyticEvents>::Service = remote.get();
        // A sink from an earlier setup goes only now, after the slot no longer points at it.
        s_remoteEvents = std::move(remote);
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
