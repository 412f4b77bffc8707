// What the smoke tests need around the real program: starting processes without a shell,
// waiting for them with a deadline, a private X server (Xvfb) on a display it picks itself,
// temporary folders, and reading PNGs.
#pragma once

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

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace smoke {

namespace fs = std::filesystem;

class TempFolder {
public:
    explicit TempFolder(const std::string& what) {
        static int counter = 0;
        m_path = fs::temp_directory_path() /
                 ("murk-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// This process's environment with some variables replaced or added ("NAME=value").
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& c : changes) replaced = replaced || c.substr(0, c.find('=')) == name;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), changes.begin(), changes.end());
    return env;
}

// A child process started directly (posix_spawnp, no shell), ended and reaped by its owner.
class Process {
public:
    // Starts `args` (args[0] looked up on PATH); on failure Pid() is -1 and Error() says why.
    // Its standard output and error go to `outputFile` when one is given.
    Process(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const fs::path& outputFile = {}, const fs::path& workingFolder = {}) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!outputFile.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        }
        // glibc's extension (2.29 and later; Debian 12 has 2.36).
        if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
        const int failed = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) {
            m_pid = -1;
            m_error = args[0] + ": " + std::strerror(failed);
        }
    }
    ~Process() { Kill(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return m_pid; }
    const std::string& Error() const { return m_error; }

    // The exit status, or none when it is still running at the deadline (it is then killed).
    // A child ended by a signal reads as 128 + the signal.
    std::optional<int> Wait(std::chrono::milliseconds deadline) {
        if (m_pid <= 0) return m_status;
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (true) {
            int status = 0;
            const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_pid = -1;
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return m_status;
            }
            if (done < 0 || std::chrono::steady_clock::now() >= until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Kill();
        return std::nullopt;
    }

    void Kill() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::string m_error;
};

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

    bool Ready() const { return !m_display.empty(); }
    const std::string& Display() const { return m_display; }
    const std::string& Error() const { return m_error; }

private:
    std::unique_ptr<Process> m_server;
    std::string m_display;
    std::string m_error;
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
