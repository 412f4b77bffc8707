// External links: recorded for the run report, then handed to the backend's opener if any.
#include "engine/platform/Links.h"

namespace engine {

namespace {
std::vector<std::string>& OpenedLinks() {
    static std::vector<std::string> links;
    return links;
}
Links::Opener& CurrentOpener() {
    static Links::Opener opener;
    return opener;
}
}  // namespace

void Links::OpenUrl(const std::string& url) {
    OpenedLinks().push_back(url);
    if (const Opener& opener = CurrentOpener()) opener(url);
}

const std::vector<std::string>& Links::Opened() { return OpenedLinks(); }

void Links::SetOpener(Opener opener) { CurrentOpener() = std::move(opener); }

// Forgets the recorded links only: the opener belongs to the backend, which outlives a run.
void Links::Clear() { OpenedLinks().clear(); }

}  // namespace engine
