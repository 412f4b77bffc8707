// An element with an entry: its other components wait for the entry to end before they act.
#pragma once

#include "engine/core/Event.h"

namespace murk {

class ISpawnable {
public:
    virtual ~ISpawnable() = default;
    // The entry begins.
    virtual engine::Event<>& OnSpawnStarted() = 0;
    // The entry is over and the element is in play.
    virtual engine::Event<>& OnSpawnCompleted() = 0;
};

}  // namespace murk
