// murkhollow in a web page. The page hands in the program's options (from its address), the run
// starts and main returns at once: the page owns the loop from then on. When the run ends the
// page is told its exit status (web/shell/pre.js saves the data folder and reports it).
#include "app/Run.h"
#include "engine/platform/Preferences.h"

#include <emscripten.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

EM_JS(void, TellPageRunEnded, (int status), {
    if (Module.murkRunEnded) Module.murkRunEnded(status);
});

void Ended(int status) {
    std::cout.flush();
    std::fflush(stdout);
    TellPageRunEnded(status);
}

}  // namespace

// Called by the page when it is hidden or left: what the game keeps is written at once (the
// page then copies the data folder to the browser's storage), since a phone may end a
// background page without a word.
extern "C" EMSCRIPTEN_KEEPALIVE void murk_save() { engine::Preferences::Save(); }

int main(int argc, char** argv) {
    using namespace murk;
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedOptions parsed = ParseOptions(args);
    switch (parsed.action) {
        case OptionsAction::Help: std::cout << Usage(); Ended(0); return 0;
        case OptionsAction::Version: {
            const int status = PrintVersion(parsed.options);
            Ended(status);
            return status;
        }
        case OptionsAction::Usage:
            std::cerr << "murkhollow: " << parsed.error << "\n\n" << Usage();
            Ended(2);
            return 2;
        case OptionsAction::Run: break;
    }
    StartRun(parsed.options, RunHooks::Default(), Ended);
    return 0;
}
