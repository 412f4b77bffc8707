// The cluster's life: fsync off (a test cluster that dies is thrown away, never recovered),
// sockets only on loopback and in its own folder.
#include "server/harness/PostgresCluster.h"

#include "server/Database.h"
#include "server/harness/Processes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <vector>

namespace murk::harness {

namespace fs = std::filesystem;

// Binds to port 0 so that the kernel picks a free one, then reads the choice back. The socket is
// closed before returning, so the port is not reserved and another process can take it. 0 means
// that no port could be had.
int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

std::string PostgresCluster::BinaryFolder() {
    std::error_code error;
    std::vector<fs::path> found;
    // The error code keeps a missing folder from throwing: the loop then ends at once and the
    // result is empty. A version counts only when it has both programs, as one with client tools
    // alone could not make a cluster.
    for (fs::directory_iterator it("/usr/lib/postgresql", error), end; !error && it != end; it.increment(error))
        if (fs::exists(it->path() / "bin" / "initdb") && fs::exists(it->path() / "bin" / "pg_ctl"))
            found.push_back(it->path() / "bin");
    if (found.empty()) return {};
    std::sort(found.begin(), found.end());
    return found.back().string();  // the newest version
}

// Start and the destructor pass each PostgreSQL command through here, so the cluster is made,
// started and stopped by the same user. The "--" ends runuser's own options; without it, arguments
// such as -D could be taken as meant for runuser.
std::vector<std::string> PostgresCluster::AsOwner(std::vector<std::string> args) const {
    if (geteuid() != 0) return args;
    std::vector<std::string> wrapped = {"/usr/sbin/runuser", "-u", "postgres", "--"};
    wrapped.insert(wrapped.end(), args.begin(), args.end());
    return wrapped;
}

std::unique_ptr<PostgresCluster> PostgresCluster::Start(std::string& why) {
    // Made first, so that each early return below runs the destructor, which removes the folder
    // and stops a server only if one was started. The constructor is private, which rules out
    // make_unique.
    std::unique_ptr<PostgresCluster> cluster(new PostgresCluster());
    cluster->m_bin = BinaryFolder();
    if (cluster->m_bin.empty()) {
        why = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb; scripts/setup installs it)";
        return nullptr;
    }
    static std::atomic<int> counter{0};
    // The process id keeps test programs running side by side apart, and the counter keeps
    // clusters within one program apart. A folder of this name can only be left from an earlier
    // process with the same id, so it is cleared first.
    cluster->m_folder = (fs::temp_directory_path() / fmt::format("murk-pg-{}-{}", getpid(), counter++)).string();
    fs::remove_all(cluster->m_folder);
    fs::create_directories(cluster->m_folder + "/data");
    fs::create_directories(cluster->m_folder + "/socket");
    if (geteuid() == 0) {
        const passwd* owner = getpwnam("postgres");
        if (!owner) {
            why = "running as root, and there is no postgres user to run PostgreSQL as";
            return nullptr;
        }
        // The empty string is the folder itself: the server's log is written there, so the
        // postgres user needs it as well as the two folders inside.
        for (const char* sub : {"", "/data", "/socket"})
            if (chown((cluster->m_folder + sub).c_str(), owner->pw_uid, owner->pw_gid) != 0) {
                why = "cannot hand the cluster's folder to the postgres user";
                return nullptr;
            }
    }
    // Trust authentication lets the URLs of NewDatabase work without a password.
    const Finished init = RunToEnd(cluster->AsOwner({cluster->m_bin + "/initdb", "-D", cluster->m_folder + "/data", "-A",
                                                     "trust", "-U", "postgres", "--no-sync", "-E", "UTF8"}));
    if (init.status != 0) {
        why = "initdb failed: " + init.err;
        return nullptr;
    }
    // A port taken between asking and starting makes pg_ctl fail; another one is tried.
    for (int attempt = 0; attempt < 5 && !cluster->m_started; ++attempt) {
        // Asked anew for each attempt and kept in the member, so the port that worked is the one
        // the URLs carry.
        cluster->m_port = FreeLoopbackPort();
        const std::string settings = fmt::format(
            "-c listen_addresses=127.0.0.1 -p {} -k {} -c fsync=off -c synchronous_commit=off -c full_page_writes=off "
            "-c max_connections=300",
            cluster->m_port, cluster->m_folder + "/socket");
        // With -w, pg_ctl returns only when the server accepts connections or the 30 seconds of -t
        // are over, so a started cluster can be used at once.
        const Finished started = RunToEnd(cluster->AsOwner({cluster->m_bin + "/pg_ctl", "-D", cluster->m_folder + "/data",
                                                            "-l", cluster->m_folder + "/log", "-o", settings, "-w",
                                                            "-t", "30", "start"}));
        cluster->m_started = started.status == 0;
        // Holds the latest failure and is not cleared when a later attempt succeeds; callers
        // should go by the returned pointer, not by this text.
        if (!cluster->m_started) why = "pg_ctl start failed: " + started.err + started.out;
    }
    if (!cluster->m_started) return nullptr;
    return cluster;
}

PostgresCluster::~PostgresCluster() {
    // Immediate mode skips the clean shutdown, which costs nothing as the data is deleted next.
    // With -w the server is gone before its folder is removed from under it.
    if (m_started) RunToEnd(AsOwner({m_bin + "/pg_ctl", "-D", m_folder + "/data", "-m", "immediate", "-w", "stop"}));
    std::error_code ignored;
    // Errors are swallowed because a destructor must not throw. The name is still empty when Start
    // gave up before choosing a folder.
    if (!m_folder.empty()) fs::remove_all(m_folder, ignored);
}

// Names count up from murk_0 and are never reused within a cluster. The counter is a plain int, so
// calls must come from one thread at a time.
std::string PostgresCluster::NewDatabase() {
    const std::string name = fmt::format("murk_{}", m_databases++);
    std::unique_ptr<server::SqlConnection> admin;
    // Connects to the postgres database that initdb makes, since the new one does not exist yet.
    server::OpenDatabase(fmt::format("postgresql://postgres@127.0.0.1:{}/postgres", m_port), admin);
    // CREATE DATABASE takes no bound parameters, so the name has to be part of the SQL text.
    admin->Query("CREATE DATABASE " + name);  // a name made here, not outside input
    return fmt::format("postgresql://postgres@127.0.0.1:{}/{}", m_port, name);
}

}  // namespace murk::harness
