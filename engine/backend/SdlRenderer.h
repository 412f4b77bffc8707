// Draws a DrawList with an SDL_Renderer: the window's (GPU or software) and the offscreen
// software one that screenshots use, so both show the same picture.
//
// Sprite textures load on first draw (SDL2_image, by the sprite's asset path) and stay for the
// renderer's life: the game has a few dozen sprites. Text is rendered by SDL2_ttf into one
// texture per (font, pixel size, bold, string), drawn white and tinted by colour mod, so a
// label that only changes colour reuses its texture; a label in a panel that is opening or
// closing keeps the texture of its open size and is drawn scaled. A string not drawn for a
// while (a score label's old values) is evicted, which keeps the cache as small as what is on
// screen. Looking a label up builds no key: the frame's own strings are compared in place.
//
// A window's renderer (Options::forWindow) draws less on a machine that fills pixels in
// software. The frame's first sprites, those that have not changed for a while (the night
// sky, the platform: what never moves), are composed once into one opaque picture of the
// window's size, which each frame then copies 1:1 with blending off instead of clearing and
// blending them again; it is composed anew when one of them changes or the window's size
// does. And a picture without a single transparent pixel is drawn with blending off while it
// is fully opaque. Both give the very pixels blending gives. The offscreen software renderer of
// screenshots draws one frame and blends as it always did, so its pictures stay as they were.
#pragma once

#include "engine/backend/Backend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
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

    // A run of leading sprites unchanged for this many frames becomes the composed backdrop.
    static constexpr int StillFrames = 30;
    // Pictures new to a frame are decoded on up to this many threads beside the caller, which
    // meanwhile uploads and draws each one as soon as it is ready.
    static constexpr std::size_t DecodeThreads = 4;

    struct Options {
        bool forWindow = false;
    };

    // Borrows the renderer; SDL2_image and SDL2_ttf are initialised on first need.
    explicit SdlRenderer(SDL_Renderer* renderer) : SdlRenderer(renderer, Options{}) {}
    SdlRenderer(SDL_Renderer* renderer, Options options);
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;
    ~SdlRenderer();

    // Clears to frame.clear and draws every command, back to front (no present).
    void Draw(const DrawList& frame);

    // Forgets every texture (after the renderer lost its device).
    void ReleaseTextures();

    std::size_t CachedTextCount() const { return m_texts.size(); }
    std::size_t OpenFontCount() const { return m_fonts.size(); }
    std::size_t LoadedSpriteCount() const { return m_sprites.size(); }
    // How many of the frame's first commands the composed backdrop stands for now (0: none).
    std::size_t BackdropCount() const { return m_backdrop.texture ? m_backdrop.sprites.size() : 0; }
    int BackdropsComposed() const { return m_backdropsComposed; }

private:
    // What a label's texture is looked up by, viewing the frame's strings.
    struct TextKeyView {
        std::string_view fontPath;
        int pixelSize = 0;
        bool bold = false;
        std::string_view text;
        int align = 1;
        bool operator==(const TextKeyView&) const = default;
    };
    struct TextKey {
        std::string fontPath;
        int pixelSize = 0;
        bool bold = false;
        std::string text;
        int align = 1;  // lines of a multi-line text align within the texture
        TextKeyView View() const { return {fontPath, pixelSize, bold, text, align}; }
    };
    struct TextKeyHash {
        using is_transparent = void;
        std::size_t operator()(const TextKeyView& key) const;
        std::size_t operator()(const TextKey& key) const { return (*this)(key.View()); }
    };
    struct TextKeyEqual {
        using is_transparent = void;
        static TextKeyView Of(const TextKeyView& key) { return key; }
        static TextKeyView Of(const TextKey& key) { return key.View(); }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return Of(a) == Of(b);
        }
    };
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsedFrame = 0;
    };
    // One open face per file and style, set to each label's size as it is rendered: opening
    // the file anew for every size parsed it again each time.
    struct FontKey {
        std::string path;
        bool bold = false;
        bool operator==(const FontKey&) const = default;
    };
    struct FontKeyHash {
        std::size_t operator()(const FontKey& key) const;
    };
    struct FontEntry {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
        std::uint64_t lastUsedFrame = 0;
    };

    struct SpriteEntry {
        SDL_Texture* texture = nullptr;  // null: the file failed, reported once
        bool opaque = false;             // not one transparent pixel
    };
    // The composed backdrop: the sprites it shows, over the clear colour, at the window's size.
    struct Backdrop {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        Color clear{};
        std::vector<DrawSprite> sprites;
    };

    // A picture read and converted off the main thread, waiting for its upload.
    struct Decoded {
        std::string full;
        SDL_Surface* surface = nullptr;
        bool opaque = false;
        std::string error;
    };
    static Decoded Decode(const std::string& path, bool forWindow);
    const SpriteEntry* Upload(const std::string& path, Decoded& decoded);
    // The pictures of a frame that it shows and that are new, decoding on helper threads while
    // the frame is drawn; each is uploaded when the frame first draws it.
    struct Decoding;
    void StartDecoding(const DrawList& frame);
    void FinishDecoding();

    void DrawOne(const DrawSprite& sprite);
    void DrawOne(const DrawRect& rect);
    void DrawOne(const DrawText& text);
    const SpriteEntry* SpriteTexture(const std::string& path);
    const TextEntry* TextTexture(const DrawText& text);
    std::string_view FontPathOf(const DrawText& text);
    // How many of the frame's first commands the backdrop stands for (0: draw them all).
    std::size_t UseBackdrop(const DrawList& frame);
    void ComposeBackdrop(const DrawList& frame, std::size_t count);
    void ReleaseBackdrop();
    TTF_Font* OpenFont(const std::string& path, int pixelSize, bool bold);
    void EvictIdle();

    SDL_Renderer* m_renderer;
    Options m_options;
    bool m_ttfReady = false;
    std::uint64_t m_frame = 0;
    std::unordered_map<std::string, SpriteEntry> m_sprites;
    std::unique_ptr<Decoding> m_decoding;  // during a frame that shows new pictures
    std::unordered_map<TextKey, TextEntry, TextKeyHash, TextKeyEqual> m_texts;
    // A game font's path under the assets folder, made full once.
    std::unordered_map<std::string, std::string, StringHash, std::equal_to<>> m_fontPaths;

    Backdrop m_backdrop;
    int m_backdropsComposed = 0;
    // The leading sprites of the last frame, and for how many frames how many of them have
    // stayed the same.
    std::vector<DrawSprite> m_lastLead;
    std::size_t m_stillCount = 0;
    int m_stillFrames = 0;
    int m_lastWidth = 0, m_lastHeight = 0;
    Color m_lastClear{};
    std::unordered_map<FontKey, FontEntry, FontKeyHash> m_fonts;
    std::unordered_set<std::string> m_failedFonts;  // reported once each
};

}  // namespace engine
