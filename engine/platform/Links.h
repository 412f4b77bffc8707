// External links (a web page, an e-mail draft), opened through the backend -- never a shell.
// Every link opened is remembered, in order, for the run report.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Links {
public:
    static void OpenUrl(const std::string& url);
    static const std::vector<std::string>& Opened();

    using Opener = std::function<void(const std::string&)>;
    static void SetOpener(Opener opener);  // the backend's; none: only recorded
    static void Clear();  // forgets the recorded links (the opener stays)
};

}  // namespace engine
