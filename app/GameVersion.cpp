// The game version. The hash is 64-bit FNV-1a, our own few lines: it names data, it guards
// nothing, so a cryptographic hash would only add a dependency.
#include "app/GameVersion.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include <fmt/format.h>

namespace murk {

namespace {

namespace fs = std::filesystem;

// The order here does not reach the hash, since the files found are sorted together. A folder that
// is absent is skipped.
constexpr const char* kDataFolders[] = {"samples", "scenes", "templates"};

class Fnv1a {
public:
    void Add(const char* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            // Plain char may be signed: byte 0xE9 would then widen to 0xFFFFFFFFFFFFFFE9 and
            // change the upper bits, giving another hash on another platform.
            m_hash ^= static_cast<unsigned char>(bytes[i]);
            m_hash *= 0x100000001b3ull;
        }
    }
    void Add(const std::string& text) { Add(text.data(), text.size() + 1); }  // with its end, so "ab"+"c" differs from "a"+"bc"
    std::uint64_t Value() const { return m_hash; }

private:
    std::uint64_t m_hash = 0xcbf29ce484222325ull;
};

}  // namespace

std::string GameVersion::Build() { return MURK_VERSION; }

std::optional<std::string> GameVersion::Of(const fs::path& assetsFolder, std::string& error) {
    std::vector<std::string> files;
    std::error_code failure;
    for (const char* folder : kDataFolders) {
        const fs::path root = assetsFolder / folder;
        if (!fs::is_directory(root, failure)) continue;
        // A failed increment also ends the walk, so `failure` is checked after the loop to tell an
        // error from a finished listing.
        for (fs::recursive_directory_iterator it(root, failure), end; !failure && it != end; it.increment(failure)) {
            // Relative paths with '/' separators keep the place of the assets folder out of the
            // hash.
            if (it->is_regular_file(failure) && it->path().extension() == ".json")
                files.push_back(it->path().lexically_relative(assetsFolder).generic_string());
        }
        if (failure) {
            error = fmt::format("cannot list the game data in {}: {}", root.string(), failure.message());
            return std::nullopt;
        }
    }
    if (files.empty()) {
        error = fmt::format("there is no game data (scenes/*.json, templates/*.json) in {}", assetsFolder.string());
        return std::nullopt;
    }
    // Directory iteration has no promised order, and the hash depends on the order it is fed.
    std::sort(files.begin(), files.end());

    Fnv1a hash;
    for (const std::string& file : files) {
        std::ifstream in(assetsFolder / file, std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that did not open would otherwise read as empty content and be hashed as such.
        if (in.bad() || !in.is_open()) {
            error = fmt::format("cannot read the game data file {}", (assetsFolder / file).string());
            return std::nullopt;
        }
        // The path goes in as well, so renaming a file changes the version even when no content
        // does.
        hash.Add(file);
        hash.Add(content);
    }
    // Padding keeps the hash at 16 digits: 0x1a prints as 000000000000001a.
    return fmt::format("{}+data.{:016x}", Build(), hash.Value());
}

}  // namespace murk
