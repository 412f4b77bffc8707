// A SQLite connection with its prepared statements kept for reuse: the server runs the same
// handful of statements all day.
#include "server/SqliteDatabase.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <unordered_map>

namespace murk::server {

namespace {

// Writers queue on the file's lock; a replay takes far longer than any wait here.
constexpr int BusyTimeoutMs = 10000;

// One connection for one thread at a time: it is opened without SQLite's own mutex, and its
// statement cache has no lock either.
class SqliteConnection final : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path) : m_path(path) {
        const int code = sqlite3_open_v2(path.c_str(), &m_db,
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (code != SQLITE_OK) {
            // The message belongs to the handle, so it is copied out before the close. SQLite
            // leaves the handle null when it cannot even allocate one; then the text comes from
            // the code alone.
            const std::string reason = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            throw DatabaseError(fmt::format("{}: cannot open the database: {}", path, reason));
        }
        sqlite3_busy_timeout(m_db, BusyTimeoutMs);
        Query("PRAGMA journal_mode=WAL", {});
        // This and foreign_keys are settings of the connection, not of the file, so each new
        // connection has to set them again.
        Query("PRAGMA synchronous=FULL", {});
        Query("PRAGMA foreign_keys=ON", {});
    }
    ~SqliteConnection() override {
        // Statements go before the handle: close_v2 would otherwise keep the connection open
        // behind the scenes until the last one is finalized.
        for (auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
        sqlite3_close_v2(m_db);
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
    bool Healthy() const override { return m_db != nullptr; }
    // Takes the write lock at the start, where the busy timeout applies. A plain BEGIN would take
    // it at the first write, and a transaction that has already read can then be refused without
    // any waiting.
    void BeginWrite() override { Query("BEGIN IMMEDIATE", {}); }

    std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlValue>& parameters) override {
        sqlite3_stmt* statement = Prepare(sql);
        // The statement comes from the cache and may still carry its last use, even one that ended
        // in an exception. Reset makes it bindable again, and clearing turns old values to NULL,
        // so a parameter left out cannot inherit one.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            // SQLite counts parameters from 1, the vector from 0.
            const int index = static_cast<int>(i) + 1;
            int code = SQLITE_OK;
            if (const auto* number = std::get_if<std::int64_t>(&parameters[i]))
                code = sqlite3_bind_int64(statement, index, *number);
            else if (const auto* text = std::get_if<std::string>(&parameters[i]))
                code = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            else
                code = sqlite3_bind_null(statement, index);
            if (code != SQLITE_OK) Fail("cannot bind a value", code);
        }
        std::vector<SqlRow> rows;
        for (;;) {
            const int code = sqlite3_step(statement);
            if (code == SQLITE_DONE) break;
            if (code != SQLITE_ROW) {
                // Ends the failed run so that the cached statement holds no lock; the connection's
                // error message is still there for Fail to read.
                sqlite3_reset(statement);
                Fail("cannot run a statement", code);
            }
            SqlRow row;
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
                case SQLITE_INTEGER: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, c))); break;
                // Everything but NULL and integers comes back as text, so a real 1.5 arrives as
                // "1.5". The text is fetched before its byte count because that call may convert
                // the value, and the count must be that of the converted form.
                default: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    row.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
                }
                }
            }
            rows.push_back(std::move(row));
        }
        // A statement left unreset could keep its read transaction open; the rows are already
        // copied, so nothing points into it any more.
        sqlite3_reset(statement);
        return rows;
    }

private:
    // Keyed by the full SQL text and never evicted before the connection closes, so values belong
    // in parameters: SQL with values written into it would add an entry for each one. Just the
    // first statement of a text is compiled; anything after its semicolon would be dropped
    // silently.
    sqlite3_stmt* Prepare(std::string_view sql) {
        const std::string key(sql);
        if (auto found = m_statements.find(key); found != m_statements.end()) return found->second;
        sqlite3_stmt* statement = nullptr;
        const int code = sqlite3_prepare_v2(m_db, key.c_str(), static_cast<int>(key.size()), &statement, nullptr);
        if (code != SQLITE_OK) Fail("cannot prepare a statement", code);
        m_statements.emplace(key, statement);
        return statement;
    }

    [[noreturn]] void Fail(std::string_view what, int code) const {
        // An extended code keeps its primary code in the low byte: a unique violation, 2067, gives
        // 19, SQLITE_CONSTRAINT. The flag lets callers tell a broken constraint from other
        // failures.
        const int primary = code & 0xff;
        throw DatabaseError(fmt::format("{}: {}: {}", m_path, what, sqlite3_errmsg(m_db)), primary == SQLITE_CONSTRAINT);
    }

    std::string m_path;
    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path) { return std::make_unique<SqliteConnection>(path); }

}  // namespace murk::server
