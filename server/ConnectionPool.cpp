// The pool's borrowing rules.
#include "server/ConnectionPool.h"

namespace murk::server {

ConnectionPool::ConnectionPool(ConnectionFactory factory, std::unique_ptr<SqlConnection> first, int size)
    : m_factory(std::move(factory)), m_dialect(first->Dialect()), m_size(size < 1 ? 1 : size), m_open(1) {
    m_idle.push_back(std::move(first));
}

ConnectionPool::Lease::~Lease() {
    if (m_connection) m_pool->GiveBack(std::move(m_connection));
}

ConnectionPool::Lease ConnectionPool::Borrow() {
    std::unique_lock lock(m_mutex);
    m_freed.wait(lock, [this] { return !m_idle.empty() || m_open < m_size; });
    if (!m_idle.empty()) {
        std::unique_ptr<SqlConnection> connection = std::move(m_idle.back());
        m_idle.pop_back();
        return Lease(*this, std::move(connection));
    }
    ++m_open;
    lock.unlock();
    try {
        return Lease(*this, m_factory());
    } catch (...) {
        lock.lock();
        --m_open;
        m_freed.notify_one();
        throw;
    }
}

void ConnectionPool::GiveBack(std::unique_ptr<SqlConnection> connection) {
    std::lock_guard lock(m_mutex);
    if (connection->Healthy())
        m_idle.push_back(std::move(connection));
    else
        --m_open;
    m_freed.notify_one();
}

}  // namespace murk::server
