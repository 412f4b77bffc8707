// The straightforward way to draw the game's pictures, as the reference for the game's cost
// per frame: a 540x960 window, every picture a PNG texture drawn alpha-blended with linear
// filtering, every label a texture made once with SDL2_ttf, the screen cleared and everything
// drawn again each frame, paced to 60 frames a second the way the game paces a window that has
// no vsync. What it draws is what the game drew (frame_script writes it down), so the two
// programs put the same pictures in the same places; only how they draw them differs.
//
//   plain_frames SCRIPT.txt FRAMES
//
// It draws the script's frames in order, from the start again at its end, FRAMES frames in all.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Turns a text script into textures and frame records up front, then replays them against the
// renderer. ReadScript parses each line into a Command, asking Loader for its texture on the way,
// and closes a Frame at each "frame" line; Draw walks one Frame's commands in order, so later ones
// land on top. Loading and label rendering are done before the timed loop starts. Textures are
// shared between commands and belong to the renderer, so the renderer has to exist before Loader
// and outlive the last Draw.
constexpr const char* DefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* DefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// One drawing step with its texture already looked up. The texture is borrowed from Loader's cache
// and may be null when loading failed. textureW and textureH are filled for Text alone, where the
// drawn size comes from the rendered label and not from w and h.
struct Command {
    enum Kind { Sprite, Rect, Text } kind = Sprite;
    SDL_Texture* texture = nullptr;
    int textureW = 0, textureH = 0;
    float x = 0, y = 0, w = 0, h = 0, rotation = 0, pivotX = 0, pivotY = 0, scale = 1;
    bool flipX = false, flipY = false;
    int align = 1;
    Uint8 r = 255, g = 255, b = 255, a = 255;
};

struct Frame {
    Uint8 r = 0, g = 0, b = 0, a = 255;
    std::vector<Command> commands;
};

// Clamps before scaling, so out-of-range colours saturate instead of wrapping in the 8-bit result:
// 1.2 gives 255, -0.1 gives 0, and 0.5 gives 127.5, rounded to 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); }

// Turns each backslash followed by n back into a line break. Any other backslash, including one at
// the very end, is kept as it is.
std::string Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Caches textures for the whole run. It has no destructor that frees them: SDL destroys a
// renderer's textures together with the renderer.
class Loader {
public:
    explicit Loader(SDL_Renderer* renderer) : m_renderer(renderer) {}

    SDL_Texture* Picture(const std::string& file) {
        auto found = m_pictures.find(file);
        if (found != m_pictures.end()) return found->second;
        SDL_Texture* texture = IMG_LoadTexture(m_renderer, file.c_str());
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        } else {
            std::fprintf(stderr, "plain_frames: cannot load %s: %s\n", file.c_str(), IMG_GetError());
        }
        // A failed load is stored too, as null, so the file is tried and reported once however
        // many frames use it.
        m_pictures.emplace(file, texture);
        return texture;
    }

    SDL_Texture* Label(const std::string& fontFile, int size, bool bold, int align, const std::string& text, int& w,
                       int& h) {
        // The key holds everything that changes the label's pixels. Colour is left out because
        // labels are rendered white and tinted in Draw, so one texture serves every colour and
        // fade.
        const auto key = std::make_tuple(fontFile, size, bold, align, text);
        auto found = m_labels.find(key);
        if (found == m_labels.end()) {
            const bool named = fontFile != "-";
            TTF_Font* font = TTF_OpenFont(named ? fontFile.c_str() : (bold ? DefaultBoldFont : DefaultFont), size);
            SDL_Texture* texture = nullptr;
            int tw = 0, th = 0;
            if (font) {
                // The default font has a separate bold file, so the synthetic bold style is
                // applied to named fonts alone.
                if (named && bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
                const SDL_Color white{255, 255, 255, 255};
                SDL_Surface* surface = nullptr;
                if (text.find('\n') != std::string::npos) {
                    TTF_SetFontWrappedAlign(font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                                  : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
                    // A wrap length of 0 breaks lines at the newlines only, never at a width.
                    surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0);
                } else {
                    surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
                }
                if (surface) {
                    texture = SDL_CreateTextureFromSurface(m_renderer, surface);
                    tw = surface->w;
                    th = surface->h;
                    SDL_FreeSurface(surface);
                    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
                }
                TTF_CloseFont(font);
            }
            // Stored even when the font or the rendering failed, as a null texture of size 0 by 0,
            // so the attempt is not repeated.
            found = m_labels.emplace(key, std::make_tuple(texture, tw, th)).first;
        }
        w = std::get<1>(found->second);
        h = std::get<2>(found->second);
        return std::get<0>(found->second);
    }

private:
    SDL_Renderer* m_renderer;
    std::map<std::string, SDL_Texture*> m_pictures;
    std::map<std::tuple<std::string, int, bool, int, std::string>, std::tuple<SDL_Texture*, int, int>> m_labels;
};

// Returns false when the file can't be opened or holds no "frame" line, so on success there is at
// least one frame, which main's modulo relies on. Commands after the last "frame" line are
// dropped.
bool ReadScript(const char* path, Loader& loader, std::vector<Frame>& frames) {
    std::ifstream file(path);
    if (!file) return false;
    std::string line;
    Frame frame;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        float r = 1, g = 1, b = 1, a = 1;
        Command c;
        if (kind == "frame") {
            frames.push_back(std::move(frame));
            // The moved-from frame is replaced, so the next one starts with no commands and the
            // default black clear colour.
            frame = Frame{};
        } else if (kind == "clear") {
            in >> r >> g >> b >> a;
            frame.r = Channel(r), frame.g = Channel(g), frame.b = Channel(b), frame.a = Channel(a);
        } else if (kind == "sprite") {
            std::string picture;
            int flipX = 0, flipY = 0;
            in >> picture >> c.x >> c.y >> c.w >> c.h >> c.rotation >> c.pivotX >> c.pivotY >> flipX >> flipY >> r >>
                g >> b >> a;
            c.kind = Command::Sprite;
            c.texture = loader.Picture(picture);
            c.flipX = flipX != 0, c.flipY = flipY != 0;
        } else if (kind == "rect") {
            in >> c.x >> c.y >> c.w >> c.h >> r >> g >> b >> a;
            c.kind = Command::Rect;
        } else if (kind == "text") {
            std::string font, text;
            float size = 0;
            int bold = 0;
            in >> font >> size >> bold >> c.align >> c.x >> c.y >> c.w >> c.h >> r >> g >> b >> a >> c.scale;
            // The label is the last field, so the rest of the line is taken whole, inner spaces
            // included.
            std::getline(in >> std::ws, text);
            c.kind = Command::Text;
            c.texture = loader.Label(font, static_cast<int>(std::lround(size)), bold != 0, c.align, Unescaped(text),
                                     c.textureW, c.textureH);
        } else {
            continue;
        }
        c.r = Channel(r), c.g = Channel(g), c.b = Channel(b), c.a = Channel(a);
        if (kind != "frame" && kind != "clear") frame.commands.push_back(c);
    }
    return !frames.empty();
}

void Draw(SDL_Renderer* renderer, const Frame& frame) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, frame.r, frame.g, frame.b, frame.a);
    SDL_RenderClear(renderer);
    for (const Command& c : frame.commands) {
        if (c.kind == Command::Rect) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            const SDL_FRect rect{c.x, c.y, c.w, c.h};
            SDL_RenderFillRectF(renderer, &rect);
            continue;
        }
        // Pictures and labels that could not be made are skipped; the rest of the frame is still
        // drawn.
        if (!c.texture) continue;
        // Tint and alpha are state of the shared texture, so they are set before every copy;
        // otherwise the previous command's colour would carry over.
        SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(c.texture, c.a);
        if (c.kind == Command::Text) {
            // The label is placed by its own scaled size. In a box at x 100, 200 wide, a 120 pixel
            // label at scale 0.5 is 60 wide and starts at 100, 170 or 240 for align 0, 1 or 2.
            const float w = static_cast<float>(c.textureW) * c.scale, h = static_cast<float>(c.textureH) * c.scale;
            float x = c.x;
            if (c.align == 1)
                x = c.x + (c.w - w) * 0.5f;
            else if (c.align == 2)
                x = c.x + c.w - w;
            const SDL_FRect dst{std::round(x), std::round(c.y + (c.h - h) * 0.5f), w, h};
            SDL_RenderCopyF(renderer, c.texture, nullptr, &dst);
            continue;
        }
        SDL_FRect dst{c.x, c.y, c.w, c.h};
        SDL_FPoint pivot{c.pivotX, c.pivotY};
        bool flipX = c.flipX, flipY = c.flipY;
        // A negative width means mirrored. The order matters, as the pivot is shifted by the
        // already positive width: x 100, w -40, pivot -10 becomes x 60, w 40, pivot 30, which
        // keeps the pivot at 90 on screen.
        if (dst.w < 0) dst.x += dst.w, dst.w = -dst.w, pivot.x += dst.w, flipX = !flipX;
        if (dst.h < 0) dst.y += dst.h, dst.h = -dst.h, pivot.y += dst.h, flipY = !flipY;
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer, c.texture, nullptr, &dst, c.rotation, &pivot, static_cast<SDL_RendererFlip>(flip));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: plain_frames SCRIPT.txt FRAMES\n");
        return 2;
    }
    const long frameCount = std::atol(argv[2]);
    // SDL reads this hint when a texture is created, so it is set before any loading.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "plain_frames: cannot start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("plain frames", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "plain_frames: no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // Vsync is only a request at creation, so the flags actually granted decide whether the loop
    // paces itself.
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    Loader loader(renderer);
    std::vector<Frame> frames;
    if (!ReadScript(argv[1], loader, frames)) {
        std::fprintf(stderr, "plain_frames: no frames in %s\n", argv[1]);
        return 1;
    }
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 lastPresent = 0;
    for (long i = 0; i < frameCount; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        Draw(renderer, frames[static_cast<std::size_t>(i) % frames.size()]);
        SDL_RenderPresent(renderer);
        if (!vsync) {
            const Uint64 now = SDL_GetPerformanceCounter();
            // Sleeps for what is left of a sixtieth of a second, in whole milliseconds: 4 ms after
            // the last present, about 12.67 ms remain and the delay is 12. The first frame has no
            // earlier present and does not wait.
            if (lastPresent != 0 && now - lastPresent < frequency / 60)
                SDL_Delay(static_cast<Uint32>((frequency / 60 - (now - lastPresent)) * 1000 / frequency));
            // Read again after the delay, so the sleep is not counted as part of the next frame's
            // time.
            lastPresent = SDL_GetPerformanceCounter();
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
