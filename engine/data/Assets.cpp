// Asset references by path: each asset is looked up once and shared for the whole run. Sprites
// learn their size from the PNG header here (no image library, no renderer), so UI layout and
// tests work headless; the backend loads the pixels when it first draws one.
#include "engine/data/Assets.h"

#include "engine/data/SceneData.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {

namespace {

std::string s_root = "assets";

template <typename T>
using Cache = std::map<std::string, std::unique_ptr<T>, std::less<>>;
Cache<Sprite> s_sprites;
Cache<AudioClip> s_clips;
Cache<Font> s_fonts;

std::string Normal(std::string_view relative) {
    return std::filesystem::path(relative).lexically_normal().generic_string();
}

bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

// A PNG starts with its 8-byte signature and then the IHDR chunk: length, "IHDR", width, height.
Sprite ReadSpriteHeader(const std::string& relative) {
    const std::string full = Assets::FullPath(relative);
    if (!IsRegularFile(full)) throw std::runtime_error(fmt::format("missing asset file \"{}\"", relative));
    std::ifstream file(full, std::ios::binary);
    std::array<unsigned char, 24> header{};
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size()))
        throw std::runtime_error(fmt::format("asset file \"{}\" is not a PNG image (too short)", relative));
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(std::begin(signature), std::end(signature), header.begin()) ||
        std::string_view(reinterpret_cast<const char*>(header.data() + 12), 4) != "IHDR")
        throw std::runtime_error(fmt::format("asset file \"{}\" is not a PNG image", relative));
    Sprite sprite;
    sprite.path = relative;
    sprite.width = static_cast<int>(BigEndian32(header.data() + 16));
    sprite.height = static_cast<int>(BigEndian32(header.data() + 20));
    if (sprite.width <= 0 || sprite.height <= 0)
        throw std::runtime_error(fmt::format("asset file \"{}\" is a PNG image without pixels", relative));
    return sprite;
}

template <typename T, typename Make>
const T& Get(Cache<T>& cache, std::string_view path, Make make) {
    const std::string key = Normal(path);
    if (auto found = cache.find(key); found != cache.end()) return *found->second;
    auto asset = std::make_unique<T>(make(key));
    const T& ref = *asset;
    cache.emplace(key, std::move(asset));
    return ref;
}

}  // namespace

void Assets::SetRoot(std::string folder) { s_root = std::move(folder); }

const std::string& Assets::Root() { return s_root; }

std::string Assets::FullPath(std::string_view relative) {
    const std::filesystem::path path(relative);
    if (path.is_absolute()) return path.string();
    return (std::filesystem::path(s_root) / path).string();
}

std::string Assets::DisplayPath(std::string_view relative) {
    // A file named by an absolute path (a scene given on the command line) is shown as it is.
    if (std::filesystem::path(relative).is_absolute()) return Normal(relative);
    std::filesystem::path root = std::filesystem::path(s_root).lexically_normal();
    if (root.filename().empty()) root = root.parent_path();  // "assets/" names the folder "assets"
    std::string folder = root.filename().string();
    if (folder.empty() || folder == ".") return Normal(relative);
    return folder + "/" + Normal(relative);
}

const Sprite& Assets::GetSprite(std::string_view path) {
    return Get(s_sprites, path, [](const std::string& key) { return ReadSpriteHeader(key); });
}

const AudioClip& Assets::GetClip(std::string_view path) {
    return Get(s_clips, path, [](const std::string& key) {
        if (!IsRegularFile(FullPath(key))) throw std::runtime_error(fmt::format("missing asset file \"{}\"", key));
        return AudioClip{key};
    });
}

const Font& Assets::GetFont(std::string_view path) {
    return Get(s_fonts, path, [](const std::string& key) {
        // A system font by absolute path, or one shipped under the assets folder.
        const std::string full = FullPath(key);
        if (!IsRegularFile(full)) throw std::runtime_error(fmt::format("missing font file \"{}\"", key));
        return Font{full};
    });
}

const ObjectTemplate& Assets::GetTemplate(std::string_view path) { return detail::LoadTemplate(path); }

const ObjectTemplate& Assets::GetTemplate(std::string_view path, const ComponentCatalogue& catalogue) {
    detail::CatalogueInUse inUse(catalogue);
    return detail::LoadTemplate(path);
}

void Assets::Clear() {
    detail::ClearTemplates();
    s_sprites.clear();
    s_clips.clear();
    s_fonts.clear();
}

}  // namespace engine
