// Draw-list rendering over SDL_Renderer, shared by the window and the screenshot path.
#include "engine/backend/SdlRenderer.h"

#include "engine/core/Log.h"
#include "engine/data/Assets.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {

Uint8 Channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void CombineHash(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// IMG_Init does not count its calls, and quitting it would pull the loaders out from under
// another renderer, so it is initialised once for the process and left to the exit.
void EnsureImageLoaders() {
    static const bool ready = [] {
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
            Log::Error("SDL_image cannot load PNG: {}", IMG_GetError());
            return false;
        }
        return true;
    }();
    (void)ready;
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

}  // namespace

std::size_t SdlRenderer::TextKeyHash::operator()(const TextKey& key) const {
    std::size_t seed = std::hash<std::string>{}(key.text);
    CombineHash(seed, std::hash<std::string>{}(key.fontPath));
    CombineHash(seed, std::hash<int>{}(key.pixelSize));
    CombineHash(seed, std::hash<int>{}(key.align * 2 + (key.bold ? 1 : 0)));
    return seed;
}

std::size_t SdlRenderer::FontKeyHash::operator()(const FontKey& key) const {
    std::size_t seed = std::hash<std::string>{}(key.path);
    CombineHash(seed, std::hash<int>{}(key.pixelSize * 2 + (key.bold ? 1 : 0)));
    return seed;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : m_renderer(renderer) {}

SdlRenderer::~SdlRenderer() {
    ReleaseTextures();
    for (auto& [key, entry] : m_fonts) TTF_CloseFont(entry.font);
    m_fonts.clear();
    if (m_ttfReady) TTF_Quit();
}

void SdlRenderer::ReleaseTextures() {
    for (auto& [path, texture] : m_sprites)
        if (texture) SDL_DestroyTexture(texture);
    m_sprites.clear();
    for (auto& [key, entry] : m_texts)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    m_texts.clear();
}

void SdlRenderer::Draw(const DrawList& frame) {
    ++m_frame;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, Channel(frame.clear.r), Channel(frame.clear.g),
                           Channel(frame.clear.b), Channel(frame.clear.a));
    SDL_RenderClear(m_renderer);
    for (const DrawCommand& command : frame.commands)
        std::visit([this](const auto& c) { DrawOne(c); }, command);
    // Checking once a second is enough: the cache only has to stay as small as the screen.
    if (m_frame % 60 == 0) EvictIdle();
}

void SdlRenderer::DrawOne(const DrawSprite& sprite) {
    if (!sprite.sprite || sprite.w == 0 || sprite.h == 0 || sprite.color.a <= 0.0f) return;
    SDL_Texture* texture = SpriteTexture(sprite.sprite->path);
    if (!texture) return;
    SDL_SetTextureColorMod(texture, Channel(sprite.color.r), Channel(sprite.color.g),
                           Channel(sprite.color.b));
    SDL_SetTextureAlphaMod(texture, Channel(sprite.color.a));
    // A negative size is a mirror: SDL wants a positive rectangle and a flip flag.
    SDL_FRect dst{sprite.x, sprite.y, sprite.w, sprite.h};
    bool flipX = sprite.flipX, flipY = sprite.flipY;
    SDL_FPoint pivot{sprite.pivotX, sprite.pivotY};
    if (dst.w < 0) {
        dst.x += dst.w;
        dst.w = -dst.w;
        pivot.x += dst.w;
        flipX = !flipX;
    }
    if (dst.h < 0) {
        dst.y += dst.h;
        dst.h = -dst.h;
        pivot.y += dst.h;
        flipY = !flipY;
    }
    int flip = SDL_FLIP_NONE;
    if (flipX) flip |= SDL_FLIP_HORIZONTAL;
    if (flipY) flip |= SDL_FLIP_VERTICAL;
    SDL_RenderCopyExF(m_renderer, texture, nullptr, &dst, sprite.rotation, &pivot,
                      static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::DrawOne(const DrawRect& rect) {
    if (rect.w <= 0 || rect.h <= 0 || rect.color.a <= 0.0f) return;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, Channel(rect.color.r), Channel(rect.color.g),
                           Channel(rect.color.b), Channel(rect.color.a));
    SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(m_renderer, &r);
}

void SdlRenderer::DrawOne(const DrawText& text) {
    if (text.text.empty() || text.color.a <= 0.0f) return;
    const TextEntry* entry = TextTexture(text);
    if (!entry) return;
    SDL_SetTextureColorMod(entry->texture, Channel(text.color.r), Channel(text.color.g),
                           Channel(text.color.b));
    SDL_SetTextureAlphaMod(entry->texture, Channel(text.color.a));
    float x = text.x;
    if (text.align == 1) x = text.x + (text.w - static_cast<float>(entry->width)) * 0.5f;
    else if (text.align == 2) x = text.x + text.w - static_cast<float>(entry->width);
    float y = text.y + (text.h - static_cast<float>(entry->height)) * 0.5f;
    // Whole pixels keep glyph edges as sharp as SDL2_ttf drew them.
    SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(entry->width),
                  static_cast<float>(entry->height)};
    SDL_RenderCopyF(m_renderer, entry->texture, nullptr, &dst);
}

SDL_Texture* SdlRenderer::SpriteTexture(const std::string& path) {
    auto found = m_sprites.find(path);
    if (found != m_sprites.end()) return found->second;
    EnsureImageLoaders();
    const std::string full = Assets::FullPath(path);
    SDL_Texture* texture = IMG_LoadTexture(m_renderer, full.c_str());
    if (!texture) {
        Log::Error("Cannot load sprite '{}': {}", full, IMG_GetError());
    } else {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    m_sprites.emplace(path, texture);
    return texture;
}

const SdlRenderer::TextEntry* SdlRenderer::TextTexture(const DrawText& text) {
    TextKey key;
    key.pixelSize = static_cast<int>(std::lround(text.pixelSize));
    if (key.pixelSize < 1) return nullptr;  // a label tweened down to nothing
    key.bold = text.bold;
    key.text = text.text;
    key.align = text.align;
    if (text.font && !text.font->path.empty())
        key.fontPath = IsAbsolute(text.font->path) ? text.font->path : Assets::FullPath(text.font->path);
    else
        key.fontPath = text.bold ? DefaultBoldFontPath : DefaultFontPath;

    auto found = m_texts.find(key);
    if (found != m_texts.end()) {
        found->second.lastUsedFrame = m_frame;
        return found->second.texture ? &found->second : nullptr;
    }

    // The default bold face is its own file; a named font is emboldened by SDL2_ttf.
    const bool defaultFace = key.fontPath == DefaultFontPath || key.fontPath == DefaultBoldFontPath;
    TTF_Font* font = OpenFont(key.fontPath, key.pixelSize, key.bold && !defaultFace);
    if (!font && !defaultFace)  // a broken game font still shows its words in the default one
        font = OpenFont(text.bold ? DefaultBoldFontPath : DefaultFontPath, key.pixelSize, false);
    if (!font) return nullptr;

    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (key.text.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(font, key.align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                      : key.align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                       : TTF_WRAPPED_ALIGN_CENTER);
        surface = TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), white, 0);
    } else {
        surface = TTF_RenderUTF8_Blended(font, key.text.c_str(), white);
    }
    TextEntry entry;
    entry.lastUsedFrame = m_frame;
    if (!surface) {
        Log::Error("Cannot render text \"{}\": {}", key.text, TTF_GetError());
    } else {
        entry.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        SDL_FreeSurface(surface);
        if (entry.texture) {
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            // Text is drawn at its own size: nearest keeps it crisp on fractional positions.
            SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeNearest);
        }
    }
    auto inserted = m_texts.emplace(std::move(key), entry).first;
    return inserted->second.texture ? &inserted->second : nullptr;
}

TTF_Font* SdlRenderer::OpenFont(const std::string& path, int pixelSize, bool bold) {
    FontKey key{path, pixelSize, bold};
    auto found = m_fonts.find(key);
    if (found != m_fonts.end()) {
        found->second.lastUsedFrame = m_frame;
        return found->second.font;
    }
    if (m_failedFonts.contains(path)) return nullptr;
    if (!m_ttfReady) {
        if (TTF_Init() != 0) {
            // Reported once: without SDL2_ttf there is no text at all.
            static bool reported = false;
            if (!reported) Log::Error("SDL_ttf cannot start: {}", TTF_GetError());
            reported = true;
            return nullptr;
        }
        m_ttfReady = true;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        Log::Error("Cannot open font '{}': {}", path, TTF_GetError());
        m_failedFonts.insert(path);
        return nullptr;
    }
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    m_fonts.emplace(std::move(key), FontEntry{font, m_frame});
    return font;
}

void SdlRenderer::EvictIdle() {
    for (auto it = m_texts.begin(); it != m_texts.end();) {
        if (m_frame - it->second.lastUsedFrame > TextIdleFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = m_texts.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_fonts.begin(); it != m_fonts.end();) {
        if (m_frame - it->second.lastUsedFrame > TextIdleFrames) {
            TTF_CloseFont(it->second.font);
            it = m_fonts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
