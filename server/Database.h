// The server's narrow view of a SQL database: statements with numbered parameters (?1, ?2, ...),
// values bound, never pasted into the text, rows of integers, texts or nulls back, and write
// transactions. Two implementations: SQLite (one file, one machine) and PostgreSQL (many server
// processes sharing one database). OpenDatabase chooses by the --db URL.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace murk::server {

using SqlValue = std::variant<std::monostate, std::int64_t, std::string>;
using SqlRow = std::vector<SqlValue>;

class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string& what, bool constraint = false) : std::runtime_error(what), m_constraint(constraint) {}
    // A uniqueness or other constraint refused the statement (a name taken, for example).
    bool Constraint() const { return m_constraint; }

private:
    bool m_constraint;
};

enum class SqlDialect { Sqlite, Postgres };

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual SqlDialect Dialect() const = 0;
    // One statement; parameters are ?1, ?2, ... in the text. Throws DatabaseError.
    virtual std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlValue>& parameters = {}) = 0;
    // Starts a transaction that will write: SQLite takes its write lock at once, so two writers
    // never deadlock upgrading a read lock.
    virtual void BeginWrite() = 0;
    // False once the connection can no longer be used (the server went away): the pool drops it.
    virtual bool Healthy() const = 0;
};

using ConnectionFactory = std::function<std::unique_ptr<SqlConnection>()>;

// "sqlite:PATH" or "postgresql://..." / "postgres://..."; throws DatabaseError for anything else.
// The factory is checked by opening one connection at once, which it returns as `first`.
ConnectionFactory OpenDatabase(const std::string& url, std::unique_ptr<SqlConnection>& first);

// Where the URL points, without a password, for the log.
std::string DescribeDatabase(const std::string& url);

// Reading helpers: the column as an integer or a text (a null reads as 0 or "").
std::int64_t AsInt(const SqlValue& value);
std::string AsText(const SqlValue& value);

// A write transaction that rolls back unless committed.
class WriteTransaction {
public:
    explicit WriteTransaction(SqlConnection& connection);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void Commit();

private:
    SqlConnection& m_connection;
    bool m_done = false;
};

}  // namespace murk::server
