// A bounded set of database connections shared by the request threads: a thread borrows one
// for a few statements and gives it back; a broken one is dropped and a fresh one made later.
#pragma once

#include "server/Database.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace murk::server {

class ConnectionPool {
public:
    ConnectionPool(ConnectionFactory factory, std::unique_ptr<SqlConnection> first, int size);

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> connection)
            : m_pool(&pool), m_connection(std::move(connection)) {}
        Lease(Lease&& other) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        Lease(const Lease&) = delete;
        ~Lease();
        SqlConnection& operator*() const { return *m_connection; }
        SqlConnection* operator->() const { return m_connection.get(); }

    private:
        ConnectionPool* m_pool;
        std::unique_ptr<SqlConnection> m_connection;
    };

    // Waits for a free connection; opens a new one when the pool is not full. Throws DatabaseError
    // when a new connection cannot be opened.
    Lease Borrow();
    SqlDialect Dialect() const { return m_dialect; }

private:
    void GiveBack(std::unique_ptr<SqlConnection> connection);

    ConnectionFactory m_factory;
    SqlDialect m_dialect;
    int m_size;
    int m_open = 0;
    std::vector<std::unique_ptr<SqlConnection>> m_idle;
    std::mutex m_mutex;
    std::condition_variable m_freed;
};

}  // namespace murk::server
