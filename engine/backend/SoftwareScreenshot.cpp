// Offscreen software rendering of one frame into a PNG file.
#include "engine/backend/SoftwareScreenshot.h"

#include "engine/backend/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fmt/format.h>

#include <memory>

namespace engine {

// Draws the frame into a surface in main memory, then encodes that surface to `path`; each failing
// step sets `error` and returns false, while success leaves `error` untouched.
bool SaveSoftwareScreenshot(const DrawList& frame, int width, int height, const std::string& path,
                            std::string& error) {
    if (width <= 0 || height <= 0) {
        error = fmt::format("{}: cannot take a {}x{} screenshot", path, width, height);
        return false;
    }
    // RGBA32 fixes the byte order, red first on any endianness; at 32 bits a pixel, 800x600 takes
    // 1,920,000 bytes.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32), &SDL_FreeSurface);
    if (!surface) {
        error = fmt::format("{}: no {}x{} surface: {}", path, width, height, SDL_GetError());
        return false;
    }
    {
        // Draws into the surface without owning it; the inner scope ends the renderer before the
        // surface is read and freed.
        std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(
            SDL_CreateSoftwareRenderer(surface.get()), &SDL_DestroyRenderer);
        if (!renderer) {
            error = fmt::format("{}: no software renderer: {}", path, SDL_GetError());
            return false;
        }
        // Declared after `renderer`, so it is destroyed while that pointer is still valid.
        SdlRenderer drawing(renderer.get());
        drawing.Draw(frame);
        // The renderer batches its commands; the surface holds the picture only after a flush.
        SDL_RenderFlush(renderer.get());
    }
    // Zero means success here.
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        error = fmt::format("{}: cannot write the screenshot: {}", path, IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
