// Starts the analytics client and puts the sending sink into the IAnalyticEvents slot in place
// of the no-op one at once: events sent before the client is ready wait in it and are written
// once it is, in order; if it cannot run, they and all later ones are dropped by the client.
#pragma once

#include "engine/core/Task.h"
#include "game/analytics/RemoteAnalyticEvents.h"

#include <memory>

namespace murk {

class AnalyticsBootstrap {
public:
    static engine::Task<> SetupAnalyticsAsync();

    // At the end of a run: empties the slot if it holds the sending sink, then lets the sink
    // (and the client's app it keeps alive) go.
    static void ReleaseRemoteSink();

private:
    // The slot does not own; the sending sink lives here for the rest of the run.
    inline static std::unique_ptr<RemoteAnalyticEvents> s_remoteEvents;
};

}  // namespace murk
