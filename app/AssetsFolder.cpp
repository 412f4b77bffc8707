// The assets folder. The build knows both places at compile time (MURK_SOURCE_ASSETS,
// MURK_INSTALLED_ASSETS under MURK_INSTALL_PREFIX); where the running binary sits decides.
#include "app/AssetsFolder.h"

#include <filesystem>

namespace murk {

std::string AssetsFolder::Choose(const std::string& requested) {
    if (!requested.empty()) return requested;
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string prefix = std::filesystem::path(MURK_INSTALL_PREFIX).lexically_normal().string();
    if (!error && !prefix.empty()) {
        const std::string where = binary.lexically_normal().string();
        const bool installed = where.rfind(prefix.back() == '/' ? prefix : prefix + "/", 0) == 0;
        if (installed && std::filesystem::is_directory(MURK_INSTALLED_ASSETS, error)) return MURK_INSTALLED_ASSETS;
    }
    return MURK_SOURCE_ASSETS;
}

}  // namespace murk
