// A throwaway PostgreSQL server for tests and load runs: initdb into a fresh temporary folder,
// started with pg_ctl on a free loopback port (as the postgres user when we are root, since
// PostgreSQL refuses to run as root), and stopped and removed again at the end.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace murk::harness {

class PostgresCluster {
public:
    // None, with `why`, when Debian's PostgreSQL binaries are not installed or it cannot start.
    static std::unique_ptr<PostgresCluster> Start(std::string& why);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Creates a new empty database and returns its URL.
    std::string NewDatabase();
    int Port() const { return m_port; }

    // Where initdb and pg_ctl are, or empty.
    static std::string BinaryFolder();

private:
    PostgresCluster() = default;
    std::vector<std::string> AsOwner(std::vector<std::string> args) const;

    std::string m_bin;
    std::string m_folder;
    int m_port = 0;
    int m_databases = 0;
    bool m_started = false;
};

// A free TCP port on 127.0.0.1 at the moment of asking.
int FreeLoopbackPort();

}  // namespace murk::harness
