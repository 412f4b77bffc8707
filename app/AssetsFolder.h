// Which assets folder a run uses: --assets DIR, else the installed one when the binary was
// installed, else the source tree's (a build that was never installed).
#pragma once

#include <string>

namespace murk {

class AssetsFolder {
public:
    static std::string Choose(const std::string& requested);
};

}  // namespace murk
