// The fuzz targets' shared scratch folder, assets view and headless run.
#include "FuzzSupport.h"

#include "app/Run.h"
#include "engine/core/Log.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace murk::fuzz {

namespace fs = std::filesystem;

// The folder is chosen and made inside a static's initialiser, so it happens on the first call and
// later calls return the same path.
const fs::path& Scratch() {
    static const fs::path folder = [] {
        fs::path base;
        // A variable that is set but empty counts as unset.
        if (const char* chosen = std::getenv("MURK_FUZZ_SCRATCH"); chosen && *chosen) base = chosen;
        else if (std::error_code error; fs::is_directory("/dev/shm", error)) base = "/dev/shm";
        else base = fs::temp_directory_path();
        const fs::path made = base / ("murk-fuzz-" + std::to_string(::getpid()));
        // Process ids get reused, and links left by an earlier process would make create_symlink
        // throw in FuzzAssets().
        fs::remove_all(made);
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

void WriteFile(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    // Truncating keeps the tail of a longer earlier input out of a shorter one. Opening follows
    // links, so a path naming one of FuzzAssets()'s links would overwrite the game's own file;
    // write under a name the game does not use.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void WriteFile(const fs::path& path, const std::string& text) {
    WriteFile(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

const fs::path& FuzzAssets() {
    static const fs::path assets = [] {
        // Must be an absolute path, since a relative link target resolves from the link's own
        // folder.
        const fs::path real = MURK_SOURCE_ASSETS;
        const fs::path made = Scratch() / "assets";
        fs::create_directories(made);
        for (const auto& entry : fs::directory_iterator(real)) {
            const fs::path name = entry.path().filename();
            if (name == "scenes" || name == "templates") {
                fs::create_directories(made / name);
                for (const auto& file : fs::directory_iterator(entry.path()))
                    fs::create_symlink(file.path(), made / name / file.path().filename());
            } else {
                fs::create_symlink(entry.path(), made / name);
            }
        }
        return made;
    }();
    return assets;
}

void QuietLog() {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
}

int RunScene(const std::string& scene) {
    Options options;
    options.headless = true;
    options.seed = 1;
    options.assetsDir = FuzzAssets().string();
    // Not emptied between calls, so what one run leaves here is there for the next.
    options.dataDir = (Scratch() / "data").string();
    options.scene = scene;
    options.quitAfterSeconds = 0.1;  // a few ticks: every component's first frames
    options.analytics = false;       // its worker thread adds nothing a scene can reach
    return Run(options, RunHooks::Default());
}

}  // namespace murk::fuzz
