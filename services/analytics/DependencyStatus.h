// What the analytics client's dependency check answers. Available (0) is the only status under
// which the client runs; every other one names why it cannot, and the game logs that name.
#pragma once

#include <string_view>

namespace murk::services {

enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,    // switched off by a setting
    UnavailableInvalid = 2,     // configured without a data folder
    UnavailablePermission = 3,  // the event store may not be created or written
    UnavailableOther = 4,       // the event store could not be opened for another reason
};

std::string_view DependencyStatusName(DependencyStatus status);

}  // namespace murk::services
