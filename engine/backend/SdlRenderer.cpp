// Draw-list rendering over SDL_Renderer, shared by the window and the screenshot path.
#include "engine/backend/SdlRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/data/Assets.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cmath>
#include <functional>
#include <mutex>
#include <thread>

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

bool SameSprite(const DrawSprite& a, const DrawSprite& b) {
    return a.sprite == b.sprite && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.rotation == b.rotation &&
           a.pivotX == b.pivotX && a.pivotY == b.pivotY && a.flipX == b.flipX && a.flipY == b.flipY &&
           a.color == b.color;
}

// Whether a surface has no pixel that is not fully opaque (a surface without alpha has none).
bool IsOpaque(SDL_Surface* surface) {
    if (!surface->format->Amask) return true;
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    bool opaque = true;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(argb);
    if (argb != surface) SDL_FreeSurface(argb);
    return opaque;
}

}  // namespace

std::size_t SdlRenderer::TextKeyHash::operator()(const TextKeyView& key) const {
    std::size_t seed = std::hash<std::string_view>{}(key.text);
    CombineHash(seed, std::hash<std::string_view>{}(key.fontPath));
    CombineHash(seed, std::hash<int>{}(key.pixelSize));
    CombineHash(seed, std::hash<int>{}(key.align * 2 + (key.bold ? 1 : 0)));
    return seed;
}

std::size_t SdlRenderer::FontKeyHash::operator()(const FontKey& key) const {
    std::size_t seed = std::hash<std::string>{}(key.path);
    CombineHash(seed, std::hash<int>{}(key.bold ? 1 : 0));
    return seed;
}

// The helpers take the pictures in the frame's order, so the one drawn next is soon ready.
struct SdlRenderer::Decoding {
    std::vector<std::string> paths;
    std::vector<Decoded> decoded;
    std::vector<bool> done;      // under `mutex`
    std::vector<bool> uploaded;  // the drawing thread's own
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<std::thread> helpers;

    void Work(bool forWindow) {
        for (std::size_t i = next++; i < decoded.size(); i = next++) {
            Decoded picture = Decode(paths[i], forWindow);
            std::lock_guard lock(mutex);
            decoded[i] = std::move(picture);
            done[i] = true;
            ready.notify_all();
        }
    }
    Decoded& Wait(std::size_t i) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return done[i]; });
        return decoded[i];
    }
    ~Decoding() {
        for (std::thread& t : helpers)
            if (t.joinable()) t.join();
        for (Decoded& d : decoded)
            if (d.surface) SDL_FreeSurface(d.surface);
    }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Options options) : m_renderer(renderer), m_options(options) {}

SdlRenderer::~SdlRenderer() {
    ReleaseTextures();
    for (auto& [key, entry] : m_fonts) TTF_CloseFont(entry.font);
    m_fonts.clear();
    if (m_ttfReady) TTF_Quit();
}

void SdlRenderer::ReleaseTextures() {
    ReleaseBackdrop();
    for (auto& [path, entry] : m_sprites)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    m_sprites.clear();
    for (auto& [key, entry] : m_texts)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    m_texts.clear();
}

void SdlRenderer::ReleaseBackdrop() {
    if (m_backdrop.texture) SDL_DestroyTexture(m_backdrop.texture);
    m_backdrop.texture = nullptr;
    m_backdrop.sprites.clear();
    m_stillFrames = 0;
}

std::size_t SdlRenderer::UseBackdrop(const DrawList& frame) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0) return 0;
    // The leading sprites of this frame, against the last frame's: how many stayed the same.
    std::size_t lead = 0;
    while (lead < frame.commands.size() && std::holds_alternative<DrawSprite>(frame.commands[lead])) ++lead;
    std::size_t same = 0;
    if (width == m_lastWidth && height == m_lastHeight && frame.clear == m_lastClear)
        while (same < lead && same < m_lastLead.size() &&
               SameSprite(std::get<DrawSprite>(frame.commands[same]), m_lastLead[same]))
            ++same;
    m_lastLead.resize(lead);
    for (std::size_t i = 0; i < lead; ++i) m_lastLead[i] = std::get<DrawSprite>(frame.commands[i]);
    m_lastWidth = width;
    m_lastHeight = height;
    m_lastClear = frame.clear;

    if (m_backdrop.texture) {
        bool holds = width == m_backdrop.width && height == m_backdrop.height && frame.clear == m_backdrop.clear &&
                     m_backdrop.sprites.size() <= lead;
        for (std::size_t i = 0; holds && i < m_backdrop.sprites.size(); ++i)
            holds = SameSprite(std::get<DrawSprite>(frame.commands[i]), m_backdrop.sprites[i]);
        if (holds) return m_backdrop.sprites.size();
        ReleaseBackdrop();
    }

    // Without a backdrop: wait until some leading sprites have held still long enough.
    if (same < m_stillCount || m_stillFrames == 0) {
        m_stillCount = same;
        m_stillFrames = same > 0 ? 1 : 0;
        return 0;
    }
    if (++m_stillFrames < StillFrames) return 0;
    ComposeBackdrop(frame, m_stillCount);
    return m_backdrop.texture ? m_backdrop.sprites.size() : 0;
}

void SdlRenderer::ComposeBackdrop(const DrawList& frame, std::size_t count) {
    int width = 0, height = 0;
    if (count == 0 || !SDL_RenderTargetSupported(m_renderer) ||
        SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0 || width <= 0 || height <= 0)
        return;
    SDL_Texture* texture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) return;
    if (SDL_SetRenderTarget(m_renderer, texture) != 0) {
        SDL_DestroyTexture(texture);
        return;
    }
    // The same clear and the same draws as a frame without it, only into the picture.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, Channel(frame.clear.r), Channel(frame.clear.g), Channel(frame.clear.b),
                           Channel(frame.clear.a));
    SDL_RenderClear(m_renderer);
    for (std::size_t i = 0; i < count; ++i) DrawOne(std::get<DrawSprite>(frame.commands[i]));
    SDL_SetRenderTarget(m_renderer, nullptr);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    m_backdrop.texture = texture;
    m_backdrop.width = width;
    m_backdrop.height = height;
    m_backdrop.clear = frame.clear;
    m_backdrop.sprites.assign(m_lastLead.begin(), m_lastLead.begin() + static_cast<std::ptrdiff_t>(count));
    ++m_backdropsComposed;
}

void SdlRenderer::Draw(const DrawList& frame) {
    ++m_frame;
    if (m_frame == 1 || m_frame % 60 == 0) StartDecoding(frame);
    const std::size_t composed = m_options.forWindow ? UseBackdrop(frame) : 0;
    if (composed > 0) {
        // The picture covers the whole window: it stands for the clear as well.
        SDL_RenderCopy(m_renderer, m_backdrop.texture, nullptr, nullptr);
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, Channel(frame.clear.r), Channel(frame.clear.g), Channel(frame.clear.b),
                               Channel(frame.clear.a));
        SDL_RenderClear(m_renderer);
    }
    for (std::size_t i = composed; i < frame.commands.size(); ++i)
        std::visit([this](const auto& c) { DrawOne(c); }, frame.commands[i]);
    FinishDecoding();
    // Checking once a second is enough: the cache only has to stay as small as the screen.
    if (m_frame % 60 == 0) EvictIdle();
}

void SdlRenderer::DrawOne(const DrawSprite& sprite) {
    if (!sprite.sprite || sprite.w == 0 || sprite.h == 0 || sprite.color.a <= 0.0f) return;
    const SpriteEntry* entry = SpriteTexture(sprite.sprite->path);
    if (!entry) return;
    SDL_Texture* texture = entry->texture;
    const Uint8 alpha = Channel(sprite.color.a);
    SDL_SetTextureColorMod(texture, Channel(sprite.color.r), Channel(sprite.color.g),
                           Channel(sprite.color.b));
    SDL_SetTextureAlphaMod(texture, alpha);
    // Blending a fully opaque pixel gives the pixel itself: skip reading what lies under it.
    if (m_options.forWindow && entry->opaque)
        SDL_SetTextureBlendMode(texture, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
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
    // Handed to the driver now, not at the present: its first draw of a kind prepares that
    // kind of drawing, which then happens while the helpers still decode the next pictures.
    if (m_decoding) SDL_RenderFlush(m_renderer);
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
    // At its own size (the label at rest) the texture is copied pixel for pixel; scaled (a
    // panel opening or closing) it is filtered, as the panel's pictures are.
    const bool scaled = std::fabs(text.scale - 1.0f) > 1e-4f;
    const float width = static_cast<float>(entry->width) * (scaled ? text.scale : 1.0f);
    const float height = static_cast<float>(entry->height) * (scaled ? text.scale : 1.0f);
    float x = text.x;
    if (text.align == 1)
        x = text.x + (text.w - width) * 0.5f;
    else if (text.align == 2)
        x = text.x + text.w - width;
    float y = text.y + (text.h - height) * 0.5f;
    if (scaled) {
        SDL_SetTextureScaleMode(entry->texture, SDL_ScaleModeLinear);
        const SDL_FRect dst{x, y, width, height};
        SDL_RenderCopyF(m_renderer, entry->texture, nullptr, &dst);
        SDL_SetTextureScaleMode(entry->texture, SDL_ScaleModeNearest);
        return;
    }
    // Whole pixels keep glyph edges as sharp as SDL2_ttf drew them.
    SDL_FRect dst{std::round(x), std::round(y), width, height};
    SDL_RenderCopyF(m_renderer, entry->texture, nullptr, &dst);
}

SdlRenderer::Decoded SdlRenderer::Decode(const std::string& path, bool forWindow) {
    Decoded decoded;
    decoded.full = Assets::FullPath(path);
    SDL_Surface* loaded = IMG_Load(decoded.full.c_str());
    if (!loaded) {
        decoded.error = IMG_GetError();
        return decoded;
    }
    // For the window, in its textures' own layout already, so the upload copies without
    // converting; the screenshots' renderer takes the picture as it was read, as it always has.
    decoded.surface =
        forWindow && loaded->format->Amask ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : loaded;
    if (decoded.surface != loaded) SDL_FreeSurface(loaded);
    if (!decoded.surface) {
        decoded.error = SDL_GetError();
        return decoded;
    }
    decoded.opaque = forWindow && IsOpaque(decoded.surface);
    return decoded;
}

const SdlRenderer::SpriteEntry* SdlRenderer::Upload(const std::string& path, Decoded& decoded) {
    SpriteEntry entry;
    if (decoded.surface) {
        entry.texture = SDL_CreateTextureFromSurface(m_renderer, decoded.surface);
        entry.opaque = decoded.opaque;
        if (!entry.texture) decoded.error = SDL_GetError();
        SDL_FreeSurface(decoded.surface);
        decoded.surface = nullptr;
    }
    if (!entry.texture) {
        Log::Error("Cannot load sprite '{}': {}", decoded.full, decoded.error);
    } else {
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    }
    auto inserted = m_sprites.emplace(path, entry).first;
    return inserted->second.texture ? &inserted->second : nullptr;
}

const SdlRenderer::SpriteEntry* SdlRenderer::SpriteTexture(const std::string& path) {
    auto found = m_sprites.find(path);
    if (found != m_sprites.end()) return found->second.texture ? &found->second : nullptr;
    if (m_decoding) {
        const auto& paths = m_decoding->paths;
        const auto at = std::find(paths.begin(), paths.end(), path);
        if (at != paths.end()) {
            const auto i = static_cast<std::size_t>(at - paths.begin());
            m_decoding->uploaded[i] = true;
            return Upload(path, m_decoding->Wait(i));
        }
    }
    EnsureImageLoaders();
    Decoded decoded = Decode(path, m_options.forWindow);
    return Upload(path, decoded);
}

void SdlRenderer::StartDecoding(const DrawList& frame) {
    // The first frame shows a couple of dozen pictures at once, and decoding is most of what it
    // costs to show them: they are decoded side by side, and the frame draws meanwhile. Only
    // what the frame shows: a picture faded out to nothing waits until it is seen.
    if constexpr (!ThreadsAvailable) return;
    std::vector<std::string> paths;
    for (const DrawCommand& command : frame.commands)
        if (const auto* sprite = std::get_if<DrawSprite>(&command);
            sprite && sprite->sprite && sprite->w != 0 && sprite->h != 0 && sprite->color.a > 0.0f)
            if (!m_sprites.contains(sprite->sprite->path) &&
                std::find(paths.begin(), paths.end(), sprite->sprite->path) == paths.end())
                paths.push_back(sprite->sprite->path);
    if (paths.size() < 2) return;
    EnsureImageLoaders();
    auto decoding = std::make_unique<Decoding>();
    const std::size_t count = paths.size();
    decoding->paths = std::move(paths);
    decoding->decoded.resize(count);
    decoding->done.assign(count, false);
    decoding->uploaded.assign(count, false);
    const std::size_t helpers = std::min(DecodeThreads, count);
    decoding->helpers.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t)
        decoding->helpers.emplace_back([d = decoding.get(), forWindow = m_options.forWindow] { d->Work(forWindow); });
    m_decoding = std::move(decoding);
}

void SdlRenderer::FinishDecoding() {
    if (!m_decoding) return;
    std::unique_ptr<Decoding> decoding = std::move(m_decoding);
    for (std::thread& t : decoding->helpers) t.join();
    // Whatever the frame did not draw after all is ready for the next one.
    for (std::size_t i = 0; i < decoding->paths.size(); ++i)
        if (!decoding->uploaded[i] && !m_sprites.contains(decoding->paths[i]))
            Upload(decoding->paths[i], decoding->decoded[i]);
}

std::string_view SdlRenderer::FontPathOf(const DrawText& text) {
    if (!text.font || text.font->path.empty()) return text.bold ? DefaultBoldFontPath : DefaultFontPath;
    if (IsAbsolute(text.font->path)) return text.font->path;
    auto found = m_fontPaths.find(std::string_view(text.font->path));
    if (found == m_fontPaths.end())
        found = m_fontPaths.emplace(text.font->path, Assets::FullPath(text.font->path)).first;
    return found->second;
}

const SdlRenderer::TextEntry* SdlRenderer::TextTexture(const DrawText& text) {
    TextKeyView view;
    view.pixelSize = static_cast<int>(std::lround(text.pixelSize));
    if (view.pixelSize < 1) return nullptr;  // a label sized down to nothing
    view.bold = text.bold;
    view.text = text.text;
    view.align = text.align;
    view.fontPath = FontPathOf(text);

    auto found = m_texts.find(view);
    if (found != m_texts.end()) {
        found->second.lastUsedFrame = m_frame;
        return found->second.texture ? &found->second : nullptr;
    }
    TextKey key{std::string(view.fontPath), view.pixelSize, view.bold, std::string(view.text), view.align};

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
    FontKey key{path, bold};
    auto found = m_fonts.find(key);
    if (found != m_fonts.end()) {
        found->second.lastUsedFrame = m_frame;
        if (found->second.pixelSize != pixelSize) {
            if (TTF_SetFontSize(found->second.font, pixelSize) != 0) {
                Log::Error("Cannot size font '{}' to {}: {}", path, pixelSize, TTF_GetError());
                return nullptr;
            }
            found->second.pixelSize = pixelSize;
        }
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
    m_fonts.emplace(std::move(key), FontEntry{font, pixelSize, m_frame});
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
