// One process-wide slot per service interface. The slot does not own what it points at: the
// composition root keeps the services alive for the whole run. Readers look the slot up at the
// moment of use, so a later replacement (the analytics sink once its client is ready) is seen by
// every later call. Every engine session starts and ends with every slot empty (ServiceSlot).
#pragma once

#include "game/generic/ServiceSlot.h"

namespace murk {

template <class T>
struct ServiceLocator {
    inline static ServiceSlot<T> Service;
};

}  // namespace murk
