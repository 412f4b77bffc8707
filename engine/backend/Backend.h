// What a backend does for the loop: gather input, know the screen, draw a frame's draw list,
// play audio channels, open links, and save a screenshot. Two implementations: SdlBackend (a
// window) and HeadlessBackend (no window, no audio device; software rendering on request).
#pragma once

#include "engine/core/Math.h"
#include "engine/platform/Input.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct Sprite;
struct Font;
struct AudioClip;

// One frame's drawing, in screen pixels (origin top-left, y down), back to front.
struct DrawSprite {
    const Sprite* sprite = nullptr;
    float x = 0, y = 0, w = 0, h = 0;  // destination rectangle before rotation
    float rotation = 0;                // degrees, clockwise on screen, about the pivot
    float pivotX = 0, pivotY = 0;      // pixels from the rectangle's top-left
    bool flipX = false, flipY = false;
    Color color{};
};
struct DrawRect {
    float x = 0, y = 0, w = 0, h = 0;
    Color color{};
};
struct DrawText {
    std::string text;
    const Font* font = nullptr;
    float pixelSize = 32;
    float x = 0, y = 0, w = 0, h = 0;  // the box; text is centred vertically in it
    int align = 1;                     // 0 left, 1 centre, 2 right
    bool bold = false;
    Color color{};
    // The label is rendered at pixelSize and drawn at this scale of it: a panel's open or
    // close tween scales the label it shows open instead of rendering it at every size.
    float scale = 1;
};
using DrawCommand = std::variant<DrawSprite, DrawRect, DrawText>;

struct DrawList {
    Color clear{0, 0, 0, 1};
    std::vector<DrawCommand> commands;
    void Clear() { commands.clear(); }
};

struct BackendEvents {
    bool quitRequested = false;
    bool focusLost = false;
    bool focusGained = false;
    bool toggleFullscreen = false;
};

class Backend {
public:
    // A backend that is still Current() when it goes away stops being current, so audio
    // sources outliving it find no backend instead of a dangling one.
    virtual ~Backend();

    // Gathers events since the last call into `input` (appending) and reports window events.
    virtual BackendEvents Poll(InputFrame& input) = 0;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // True for the window: the loop paces ticks by real time and renders every frame.
    virtual bool IsRealTime() const = 0;

    virtual void Present(const DrawList& frame) = 0;
    // Writes the frame as a PNG: the window reads back its own picture, the headless backend
    // renders it in software. False with a reason naming the file.
    virtual bool SaveScreenshot(const DrawList& frame, const std::string& path, std::string& error) = 0;

    // Audio channels: one per playing source. PlayClip returns a handle (-1: nothing plays);
    // a handle whose clip has ended and whose channel went to another clip reads as stale,
    // so a late Stop or volume change never touches the other clip. -1 is ignored.
    virtual int PlayClip(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void SetChannelVolume(int channel, float volume) = 0;
    virtual void StopChannel(int channel) = 0;

    virtual void OpenUrl(const std::string& url) = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
    // Whether the window is full screen now: it may also have left it by the desktop's doing.
    virtual bool IsFullscreen() const { return false; }
    // Takes the window off the screen at once, before the run saves and frees what it holds;
    // the rest of the backend goes when it is destroyed. Nothing to do without a window.
    virtual void Close() {}

    // The active backend for components that need it (audio sources); null in unit tests.
    static Backend* Current();
    static void SetCurrent(Backend* backend);
};

std::unique_ptr<Backend> CreateSdlBackend(int width, int height, std::string& error);
std::unique_ptr<Backend> CreateHeadlessBackend(int width, int height);

}  // namespace engine
