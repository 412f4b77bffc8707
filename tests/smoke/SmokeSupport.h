// What the smoke tests need around the real program: processes (support/Process.h), a private X server (Xvfb) on a display it picks itself,
// temporary folders, reading files back (support/Files.h), and reading PNGs.
#pragma once

#include "support/Files.h"
#include "support/Process.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace smoke {

namespace fs = std::filesystem;

class TempFolder : public murk::testing::TempFolder {
public:
    explicit TempFolder(const std::string& what) : murk::testing::TempFolder("murk-" + what) {}
};

using murk::testing::EnvironmentWith;
using murk::testing::Process;
using murk::testing::ReadFile;

// A private X server. Xvfb picks a free display number itself (-displayfd) and tells it once it
// accepts connections, so parallel tests never race for a number.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height) {
        int fds[2];
        if (::pipe(fds) != 0) {
            m_error = std::string("no pipe: ") + std::strerror(errno);
            return;
        }
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        m_server = std::make_unique<Process>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset"},
            EnvironmentWith({}));
        ::close(fds[1]);
        if (m_server->Pid() < 0) {
            m_error = "cannot start " + m_server->Error();
            ::close(fds[0]);
            return;
        }
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (number.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[32];
            const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
            if (got <= 0) break;  // the server ended without a display
            number.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fds[0]);
        if (number.find('\n') == std::string::npos || number.size() < 2) {
            m_error = "Xvfb did not start a display within 15 seconds";
            m_server->Kill();
            return;
        }
        m_display = ":" + number.substr(0, number.find('\n'));
    }

    // Ended with SIGTERM, so the server removes its socket and lock file; killed only when it
    // does not end.
    ~VirtualDisplay() {
        if (m_server) m_server->Terminate(std::chrono::seconds(5));
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Ready() const { return !m_display.empty(); }
    const std::string& Display() const { return m_display; }
    const std::string& Error() const { return m_error; }

private:
    std::unique_ptr<Process> m_server;
    std::string m_display;
    std::string m_error;
};

// Moves the keyboard focus of an X display between windows, as a desktop does when another
// window is chosen. libX11 is loaded at run time (SDL's X11 video needs it anyway), so the
// tests need no X development files.
class XFocus {
public:
    using Window = unsigned long;

    explicit XFocus(const std::string& display) {
        m_library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!m_library) {
            m_error = std::string("cannot load libX11: ") + ::dlerror();
            return;
        }
        if (!Load(m_open, "XOpenDisplay") || !Load(m_close, "XCloseDisplay") || !Load(m_root, "XDefaultRootWindow") ||
            !Load(m_queryTree, "XQueryTree") || !Load(m_fetchName, "XFetchName") || !Load(m_free, "XFree") ||
            !Load(m_setInputFocus, "XSetInputFocus") || !Load(m_sync, "XSync"))
            return;
        m_display = m_open(display.c_str());
        if (!m_display) m_error = "cannot open the X display " + display;
    }
    ~XFocus() {
        if (m_display) m_close(m_display);
        if (m_library) ::dlclose(m_library);
    }
    XFocus(const XFocus&) = delete;
    XFocus& operator=(const XFocus&) = delete;

    bool Ready() const { return m_display != nullptr; }
    const std::string& Error() const { return m_error; }
    Window Root() const { return m_root(m_display); }

    // The top-level window of that title, or 0.
    Window Find(const std::string& title) const {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!m_queryTree(m_display, Root(), &root, &parent, &children, &count)) return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (m_fetchName(m_display, children[i], &name) && name) {
                if (title == name) found = children[i];
                m_free(name);
            }
        }
        if (children) m_free(children);
        return found;
    }

    void Focus(Window window) const {
        constexpr int RevertToParent = 2;
        m_setInputFocus(m_display, window, RevertToParent, 0);
        m_sync(m_display, 0);
    }

private:
    template <typename F>
    bool Load(F& function, const char* name) {
        function = reinterpret_cast<F>(::dlsym(m_library, name));
        if (!function) m_error = std::string("libX11 has no ") + name;
        return function != nullptr;
    }

    void* m_library = nullptr;
    void* m_display = nullptr;
    std::string m_error;
    void* (*m_open)(const char*) = nullptr;
    int (*m_close)(void*) = nullptr;
    Window (*m_root)(void*) = nullptr;
    int (*m_queryTree)(void*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*m_fetchName)(void*, Window, char**) = nullptr;
    int (*m_free)(void*) = nullptr;
    int (*m_setInputFocus)(void*, Window, int, unsigned long) = nullptr;
    int (*m_sync)(void*, int) = nullptr;
};

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The PNG as RGBA bytes, or null.
inline Surface LoadRgba(const fs::path& file) {
    Surface loaded(IMG_Load(file.c_str()), &SDL_FreeSurface);
    if (!loaded) return {nullptr, &SDL_FreeSurface};
    return {SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface};
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline Rgb PixelAt(const SDL_Surface& s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s.pixels) + y * s.pitch + x * 4;
    return {p[0], p[1], p[2]};
}

inline bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string Describe(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace smoke
