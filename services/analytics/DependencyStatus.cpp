// Names of the dependency statuses, as the log shows them.
#include "services/analytics/DependencyStatus.h"

namespace murk::services {

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

}  // namespace murk::services
