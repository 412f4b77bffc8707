// Scene files: the bytes as scenes/fuzzed.json, loaded and played for a few ticks by the real
// program. A broken file must end in a clear error and a non-zero status, never in a crash.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    murk::fuzz::QuietLog();
    murk::fuzz::FuzzAssets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    murk::fuzz::WriteFile(murk::fuzz::FuzzAssets() / "scenes" / "fuzzed.json", data, size);
    murk::fuzz::RunScene("scenes/fuzzed.json");
    return 0;
}
