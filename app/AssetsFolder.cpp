// The assets folder. The installed layout is known relative to the binary at compile time
// (MURK_ASSETS_FROM_BINARY), and both absolute places as well (MURK_SOURCE_ASSETS,
// MURK_INSTALLED_ASSETS). The prefix given to `cmake --install` may differ from the configured
// one, so the binary's own place is asked first.
#include "app/AssetsFolder.h"

namespace murk {

namespace {

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

std::string AssetsFolder::ChooseFor(const std::string& requested, const std::filesystem::path& binary) {
    if (!requested.empty()) return requested;
    if (!binary.empty()) {
        const std::filesystem::path beside = (binary.parent_path() / MURK_ASSETS_FROM_BINARY).lexically_normal();
        if (IsFolder(beside)) return beside.string();
    }
    if (IsFolder(MURK_SOURCE_ASSETS)) return MURK_SOURCE_ASSETS;
    if (IsFolder(MURK_INSTALLED_ASSETS)) return MURK_INSTALLED_ASSETS;
    return MURK_SOURCE_ASSETS;  // missing everywhere: the run says where it looked
}

std::string AssetsFolder::Choose(const std::string& requested) {
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    return ChooseFor(requested, error ? std::filesystem::path() : binary);
}

}  // namespace murk
