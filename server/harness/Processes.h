// Child processes for the server's tests and load runs: run a program to its end and collect
// what it printed, or start one in the background and stop it by signal.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace murk::harness {

struct Finished {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs `args` (args[0] a path) with the environment of this process plus `extraEnv`.
Finished RunToEnd(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {});

class Background {
public:
    // stderr goes to `logFile` (empty: discarded).
    Background(const std::vector<std::string>& args, const std::string& logFile);
    ~Background();  // SIGKILL if still running
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    pid_t Pid() const { return m_pid; }
    bool Running();
    // Sends `signal` and waits for the end; the exit status, or 128+signal.
    int Stop(int signal);

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

}  // namespace murk::harness
