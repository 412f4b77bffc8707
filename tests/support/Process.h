// Child processes for the tests that must see a whole program run: started directly
// (posix_spawnp, no shell, so no argument is ever read as shell text), waited for with a
// deadline, and killed and reaped by their owner if they outlive it.
#pragma once

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace murk::testing {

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
    // Starts `args` (args[0] looked up on PATH) with exactly the environment `env`; on failure
    // Pid() is -1 and Error() says why. Its standard output and error go to `outputFile` when one
    // is given, its standard error to `errorFile` instead when that is given too. It reads
    // nothing: its standard input is /dev/null.
    Process(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::filesystem::path& outputFile = {}, const std::filesystem::path& workingFolder = {},
            const std::filesystem::path& errorFile = {}) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (!outputFile.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
            if (errorFile.empty()) posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        }
        if (!errorFile.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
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

    // Asks it to end (SIGTERM, as closing the window would) and waits for its status.
    std::optional<int> Terminate(std::chrono::milliseconds deadline) {
        if (m_pid > 0) ::kill(m_pid, SIGTERM);
        return Wait(deadline);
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

// Waits for a run that must end by itself within `deadline` and gives its exit status. One that
// did not start, or was still running at the deadline (it is then killed), fails the test and
// reads as -1, so the caller goes on to show what the run left.
inline int ExitStatusWithin(Process& process, std::chrono::milliseconds deadline) {
    if (process.Pid() <= 0 && !process.Error().empty()) {
        ADD_FAILURE() << process.Error();
        return -1;
    }
    const std::optional<int> status = process.Wait(deadline);
    if (!status)
        ADD_FAILURE() << "the program was still running after "
                      << std::chrono::duration_cast<std::chrono::seconds>(deadline).count() << " s";
    return status.value_or(-1);
}

}  // namespace murk::testing
