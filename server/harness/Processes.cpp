// posix_spawn with pipes; the output of a finished run is read from both pipes at once so a
// chatty child never blocks on a full one.
#include "server/harness/Processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

// Starts child processes with posix_spawn and turns the way each one ended into a single number.
// RunToEnd sees a child through in one call: it gathers both pipes into a Finished and reaps the
// child before it returns. Background holds just a pid and a last status, and its methods set the
// pid to -1 once the child is reaped, so that a number the system may have given to another
// process is not signalled. Both share the helpers that build argv and the environment.
extern char** environ;

namespace murk::harness {

namespace {

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e) all.emplace_back(*e);
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

// The pointers borrow from `texts`, which must stay alive and unchanged until the spawn call
// returns. The closing nullptr is how posix_spawn finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

// Follows the shell's convention: exit code 3 gives 3, death by SIGKILL (9) gives 137 and by
// SIGTERM (15) gives 143.
int StatusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace

Finished RunToEnd(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> argv = args;
    std::vector<std::string> env = Environment(extraEnv);
    int out[2], err[2];
    // Close-on-exec keeps these descriptors out of the child; the copies that dup2 makes on 1 and
    // 2 lose the flag and survive.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, Pointers(argv).data(), Pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write ends have to go, or read would never report the end of the output and the
    // loop below would not finish.
    close(out[1]);
    close(err[1]);
    Finished finished;
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        // posix_spawn returns the error number itself. The status stays -1, so callers see a
        // failed start as a failed run.
        finished.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
        return finished;
    }
    std::array<pollfd, 2> fds{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
    std::array<char, 65536> buffer{};
    int open = 2;
    while (open > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // poll skips negative descriptors, so a finished pipe can keep its slot and index 0
            // still means stdout. A bare hang-up counts as an event too, because the read that
            // follows returns 0 and closes the pipe.
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            const ssize_t got = read(fds[i].fd, buffer.data(), buffer.size());
            if (got <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? finished.out : finished.err).append(buffer.data(), static_cast<std::size_t>(got));
            }
        }
    }
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    finished.status = StatusOf(raw);
    return finished;
}

Background::Background(const std::vector<std::string>& args, const std::string& logFile) {
    std::vector<std::string> argv = args;
    std::vector<std::string> env = Environment({});
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Append mode keeps the earlier output when a restarted process is given the same log.
    posix_spawn_file_actions_addopen(&actions, 2, logFile.empty() ? "/dev/null" : logFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int spawned = posix_spawn(&m_pid, argv[0].c_str(), &actions, nullptr, Pointers(argv).data(), Pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned));
}

Background::~Background() {
    if (Running()) Stop(SIGKILL);
}

bool Background::Running() {
    if (m_pid <= 0) return false;
    int raw = 0;
    // WNOHANG makes this a check without waiting. It also reaps an ended child, whose status is
    // kept for a later Stop.
    const pid_t done = waitpid(m_pid, &raw, WNOHANG);
    if (done == m_pid) {
        m_status = StatusOf(raw);
        m_pid = -1;
        return false;
    }
    return true;
}

int Background::Stop(int signal) {
    if (!Running()) return m_status;
    kill(m_pid, signal);
    int raw = 0;
    // Blocks until the child is gone, so a child that ignores the signal holds the caller here.
    while (waitpid(m_pid, &raw, 0) < 0 && errno == EINTR) {
    }
    m_status = StatusOf(raw);
    m_pid = -1;
    return m_status;
}

}  // namespace murk::harness
