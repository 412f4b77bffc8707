// The default player profile name: the local login, as a platform would show its account name.
#include "services/gameservices/GameServicesSettings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace murk::services {

std::string DefaultPlayerName() {
    // getpwuid_r rather than getpwuid: the static buffer of the latter is shared by the process.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        found->pw_name[0] != '\0')
        return found->pw_name;
    if (const char* user = std::getenv("USER"); user && user[0] != '\0') return user;
    return "player";
}

}  // namespace murk::services
