// What the server's tests share: the programs under test, a temporary folder, and a database
// of either kind, SQLite in that folder or a fresh PostgreSQL database on a cluster the test
// starts itself.
#pragma once

#include "server/ConnectionPool.h"
#include "server/harness/PostgresCluster.h"
#include "server/harness/ServerProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

namespace murk::testing {

inline harness::ServerPaths Paths() { return {MURK_SERVER_BINARY, MURK_BINARY, MURK_SOURCE_ASSETS}; }

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("murk-server-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

enum class Backend { Sqlite, Postgres };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "SQLite" : "PostgreSQL";
}

// A database URL of the kind asked for; a PostgreSQL one starts a cluster that lives as long
// as the returned holder.
struct TestDatabase {
    std::unique_ptr<harness::PostgresCluster> cluster;
    std::string url;
    std::string why;  // why the cluster did not start
};

inline TestDatabase MakeDatabase(Backend backend, const TempFolder& folder) {
    TestDatabase db;
    if (backend == Backend::Sqlite) {
        db.url = "sqlite:" + (folder / "scores.sqlite");
        return db;
    }
    db.cluster = harness::PostgresCluster::Start(db.why);
    if (db.cluster) db.url = db.cluster->NewDatabase();
    return db;
}

// PostgreSQL's tests are skipped only where its binaries are not installed at all; a cluster
// that is there but does not start is a failure.
#define MURK_REQUIRE_DATABASE(db, backend)                                                        \
    if ((backend) == ::murk::testing::Backend::Postgres && !(db).cluster) {                       \
        if (::murk::harness::PostgresCluster::BinaryFolder().empty())                             \
            GTEST_SKIP() << "PostgreSQL is not installed (scripts/setup installs it): " << (db).why; \
        FAIL() << "PostgreSQL did not start: " << (db).why;                                       \
    }

inline std::unique_ptr<server::ConnectionPool> PoolFor(const std::string& url, int size = 4) {
    std::unique_ptr<server::SqlConnection> first;
    server::ConnectionFactory factory = server::OpenDatabase(url, first);
    return std::make_unique<server::ConnectionPool>(factory, std::move(first), size);
}

}  // namespace murk::testing
