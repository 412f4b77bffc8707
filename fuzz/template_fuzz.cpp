// Template files: the bytes as templates/fuzzed.json, placed in a small scene of their own and
// played for a few ticks by the real program, as the waves would spawn it.
#include "FuzzSupport.h"

namespace {
const char* const kScene = "scenes/fuzz-template.json";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    murk::fuzz::QuietLog();
    murk::fuzz::WriteFile(murk::fuzz::FuzzAssets() / kScene,
                          std::string(R"({"objects": [{"name": "Container", "children": [{"template": "templates/fuzzed.json"}]}]})"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    murk::fuzz::WriteFile(murk::fuzz::FuzzAssets() / "templates" / "fuzzed.json", data, size);
    murk::fuzz::RunScene(kScene);
    return 0;
}
