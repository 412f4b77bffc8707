// Draws a DrawList with an SDL_Renderer: the window's (GPU or software) and the offscreen
// software one that screenshots use, so both show the same picture.
//
// Sprite textures load on first draw (SDL2_image, by the sprite's asset path) and stay for the
// renderer's life: the game has a few dozen sprites. Text is rendered by SDL2_ttf into one
// texture per (font, pixel size, bold, string), drawn white and tinted by colour mod, so a
// label that only changes colour reuses its texture. A string not drawn for a while (a score
// label's old values) is evicted, which keeps the cache as small as what is on screen.
#pragma once

#include "engine/backend/Backend.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class SdlRenderer {
public:
    // The fonts used when a text names none.
    static constexpr const char* DefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* DefaultBoldFontPath =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // A text texture (or a font size) not drawn for this many frames is released. Tweens
    // animate a label's size, so a panel opening passes through a dozen sizes in a moment.
    static constexpr std::uint64_t TextIdleFrames = 120;

    // Borrows the renderer; SDL2_image and SDL2_ttf are initialised on first need.
    explicit SdlRenderer(SDL_Renderer* renderer);
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;
    ~SdlRenderer();

    // Clears to frame.clear and draws every command, back to front (no present).
    void Draw(const DrawList& frame);

    // Forgets every texture (after the renderer lost its device).
    void ReleaseTextures();

    std::size_t CachedTextCount() const { return m_texts.size(); }
    std::size_t OpenFontCount() const { return m_fonts.size(); }

private:
    struct TextKey {
        std::string fontPath;
        int pixelSize = 0;
        bool bold = false;
        std::string text;
        int align = 1;  // lines of a multi-line text align within the texture
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey& key) const;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsedFrame = 0;
    };
    struct FontKey {
        std::string path;
        int pixelSize = 0;
        bool bold = false;
        bool operator==(const FontKey&) const = default;
    };
    struct FontKeyHash {
        std::size_t operator()(const FontKey& key) const;
    };
    struct FontEntry {
        TTF_Font* font = nullptr;
        std::uint64_t lastUsedFrame = 0;
    };

    void DrawOne(const DrawSprite& sprite);
    void DrawOne(const DrawRect& rect);
    void DrawOne(const DrawText& text);
    SDL_Texture* SpriteTexture(const std::string& path);
    const TextEntry* TextTexture(const DrawText& text);
    TTF_Font* OpenFont(const std::string& path, int pixelSize, bool bold);
    void EvictIdle();

    SDL_Renderer* m_renderer;
    bool m_ttfReady = false;
    std::uint64_t m_frame = 0;
    // Null entries remember a file that failed, so it is reported once, not every frame.
    std::unordered_map<std::string, SDL_Texture*> m_sprites;
    std::unordered_map<TextKey, TextEntry, TextKeyHash> m_texts;
    std::unordered_map<FontKey, FontEntry, FontKeyHash> m_fonts;
    std::unordered_set<std::string> m_failedFonts;  // reported once each
};

}  // namespace engine
