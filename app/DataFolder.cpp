// The data folder, following the XDG base directory rules: a relative $XDG_DATA_HOME is
// ignored, as the rules ask.
#include "app/DataFolder.h"

#include <SDL.h>

#include <cstdlib>

#include <fmt/format.h>

namespace murk {

// Takes the first source that yields a folder and looks no further. The two environment variables
// are only read and joined here; whether their folder exists or can be made is left to Prepare.
std::filesystem::path DataFolder::Choose(const std::string& requested) {
    if (!requested.empty()) return requested;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "murkhollow";
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "murkhollow";
    // SDL hands over a string the caller must release with SDL_free, so it is copied into a path
    // first.
    if (char* pref = SDL_GetPrefPath("", "murkhollow")) {
        std::filesystem::path path(pref);
        SDL_free(pref);
        return path;
    }
    // An empty path means no source was left; Prepare turns it into the error text.
    return {};
}

std::filesystem::path DataFolder::Prepare(const std::string& requested, std::string& error) {
    const std::filesystem::path folder = Choose(requested);
    if (folder.empty()) {
        error = "there is no data folder: HOME is not set; give one with --data-dir DIR";
        return {};
    }
    // The return value of create_directories is ignored because it is also false when the folder
    // already exists; only the error code and the check after it count.
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure || !std::filesystem::is_directory(folder, failure)) {
        error = fmt::format("cannot use {} as the data folder: {}", folder.string(),
                            failure ? failure.message() : std::string("it is not a folder"));
        return {};
    }
    return folder;
}

}  // namespace murk
