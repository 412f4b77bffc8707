// preferences.json: whatever the file holds, the store opens (as defaults with one error line
// when it cannot read it), takes a change, saves, and the saved file reads back without a word.
#include "FuzzSupport.h"

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    murk::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = murk::fuzz::Scratch() / "preferences";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    murk::fuzz::WriteFile(folder / "preferences.json", data, size);

    engine::Preferences::Open(folder);
    const int coins = engine::Preferences::GetInt("Coins", 0);
    (void)engine::Preferences::GetInt("HighScore", 0);
    engine::Preferences::SetInt("Coins", coins == 0 ? 1 : 0);
    const bool saved = engine::Preferences::Save();
    engine::Preferences::Close();

    // What the store wrote itself must read back whole, with no error line at all.
    if (saved) {
        engine::Log::ResetCounts();
        engine::Preferences::Open(folder);
        const bool quiet = engine::Log::ErrorCount() == 0;
        const bool same = engine::Preferences::GetInt("Coins", -1) == (coins == 0 ? 1 : 0);
        engine::Preferences::Close();
        if (!quiet || !same) {
            std::fprintf(stderr, "a saved preferences file did not read back as it was written\n");
            std::abort();
        }
    }
    return 0;
}
