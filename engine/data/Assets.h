// Asset references by path relative to the assets folder ("sprites/coin_0.png"). Each asset is
// loaded once and shared; pointers stay valid for the whole run. Sprite sizes come from the
// PNG header, so layout works without a renderer; pixels are loaded by the backend on first draw.
#pragma once

#include "engine/core/Math.h"

#include <string>
#include <string_view>

namespace engine {

class ObjectTemplate;
class ComponentCatalogue;

struct Sprite {
    std::string path;            // relative to the assets folder
    int width = 0;               // pixels
    int height = 0;
    float pixelsPerUnit = 128.0f;
    Vec2 pivot{0.5f, 0.5f};      // 0..1 from the bottom-left corner
    Vec2 WorldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};

struct AudioClip {
    std::string path;
};

struct Font {
    std::string path;  // an absolute path (a system font) or one under the assets folder
};

class Assets {
public:
    static void SetRoot(std::string folder);
    static const std::string& Root();
    static std::string FullPath(std::string_view relative);
    // The path as messages show it, under the assets folder's name: "assets/templates/ghost.json".
    static std::string DisplayPath(std::string_view relative);

    // Throw std::runtime_error naming the path when the file is missing or unreadable
    // (GetTemplate: SceneDataError for a template file that is there but broken; a template's
    // component types are looked up in the catalogue of the scene being loaded, else the global
    // one). Clear() forgets them all; the pointers handed out are then no longer valid.
    static const Sprite& GetSprite(std::string_view path);
    static const AudioClip& GetClip(std::string_view path);
    static const Font& GetFont(std::string_view path);
    static const ObjectTemplate& GetTemplate(std::string_view path);
    // The same, naming the catalogue its component types come from if it is not loaded yet
    // (tests of the game's spawning, which load a template without a scene).
    static const ObjectTemplate& GetTemplate(std::string_view path, const ComponentCatalogue& catalogue);

    static void Clear();
};

}  // namespace engine
