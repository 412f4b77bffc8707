// Starts the analytics client and, once it reports that it can run, puts the sending sink into
// the IAnalyticEvents slot in place of the no-op one. Until then, and for good if it cannot,
// events go to the no-op sink.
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
