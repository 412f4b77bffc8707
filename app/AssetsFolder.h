// Which assets folder a run uses: --assets DIR; else the one installed beside the binary
// (BINDIR/../share/murkhollow/assets, wherever the prefix was, so `cmake --install --prefix`
// and a moved install both work); else the source tree's (a build that was never installed);
// else the one under the prefix the build was configured for.
#pragma once

#include <filesystem>
#include <string>

namespace murk {

class AssetsFolder {
public:
    static std::string Choose(const std::string& requested);
    // The same choice for a binary at `binary` (the running one is /proc/self/exe).
    static std::string ChooseFor(const std::string& requested, const std::filesystem::path& binary);
};

}  // namespace murk
