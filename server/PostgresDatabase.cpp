// A libpq connection. Statements are sent with their parameters apart (PQexecParams), as text;
// the ?N placeholders the server's statements are written with become PostgreSQL's $N.
#include "server/PostgresDatabase.h"

#include <fmt/format.h>
#include <libpq-fe.h>

#include <cstring>

namespace murk::server {

namespace {

// The statements are the server's own text, never a player's: a '?' followed by digits is
// always a placeholder there.
std::string ToDollarPlaceholders(std::string_view sql) {
    // Only the question mark changes, so the length stays the same and numbers of several digits
    // carry over: ?12 becomes $12. A question mark without a digit after it is kept.
    std::string out;
    out.reserve(sql.size());
    for (std::size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] == '?' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9')
            out += '$';
        else
            out += sql[i];
    }
    return out;
}

// Owns one libpq connection from construction to destruction; copying is deleted because two
// owners would both close it.
class PostgresConnection final : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& url) : m_connection(PQconnectdb(url.c_str())) {
        // libpq returns an object even for a failed connection, and null only when memory runs
        // out. The destructor does not run when a constructor throws, so the object is released
        // here, after its message has been copied.
        if (!m_connection || PQstatus(m_connection) != CONNECTION_OK) {
            const std::string reason = m_connection ? PQerrorMessage(m_connection) : "out of memory";
            PQfinish(m_connection);
            m_connection = nullptr;
            throw DatabaseError(fmt::format("{}: cannot connect: {}", DescribeDatabase(url), Trimmed(reason)));
        }
        // The server's own notices (a table that already exists) are not worth a log line.
        PQsetNoticeProcessor(m_connection, [](void*, const char*) {}, nullptr);
    }
    ~PostgresConnection() override { PQfinish(m_connection); }
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    SqlDialect Dialect() const override { return SqlDialect::Postgres; }
    // Reads the state libpq last recorded without contacting the server, so a lost connection
    // shows only after a statement has failed on it.
    bool Healthy() const override { return m_connection && PQstatus(m_connection) == CONNECTION_OK; }
    // Takes no write lock at once, unlike SQLite: PostgreSQL locks as the statements run.
    void BeginWrite() override { Query("BEGIN", {}); }

    std::vector<SqlRow> Query(std::string_view sql, const std::vector<SqlValue>& parameters) override {
        // Sized once and never grown, because values keeps pointers into these strings. Texts are
        // not copied; their pointers lead into the caller's parameters, which outlive the call. An
        // entry left as nullptr is sent as NULL.
        std::vector<std::string> texts(parameters.size());
        std::vector<const char*> values(parameters.size(), nullptr);
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (const auto* number = std::get_if<std::int64_t>(&parameters[i])) {
                texts[i] = std::to_string(*number);
                values[i] = texts[i].c_str();
            } else if (const auto* text = std::get_if<std::string>(&parameters[i])) {
                values[i] = text->c_str();
            }
        }
        const std::string statement = ToDollarPlaceholders(sql);
        // No parameter types are given, so the server infers them from the statement. The final 0
        // asks for results as text, which the number parsing below relies on.
        PGresult* result = PQexecParams(m_connection, statement.c_str(), static_cast<int>(values.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
        // A null result needs no case of its own: libpq reports it as a fatal error, gives no
        // SQLSTATE for it and accepts it in PQclear.
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            // Class 23: integrity constraint violation (23505 a unique one).
            const bool constraint = state && std::strncmp(state, "23", 2) == 0;
            const std::string reason = Trimmed(PQerrorMessage(m_connection));
            PQclear(result);
            throw DatabaseError(fmt::format("PostgreSQL: {}", reason), constraint);
        }
        std::vector<SqlRow> rows;
        // A statement that returns no rows, such as BEGIN, has a count of 0 and yields an empty
        // vector.
        const int count = PQntuples(result);
        const int columns = PQnfields(result);
        rows.reserve(static_cast<std::size_t>(count));
        for (int r = 0; r < count; ++r) {
            SqlRow row;
            for (int c = 0; c < columns; ++c) {
                // Asked first because PQgetvalue returns an empty string for a null, which could
                // not be told from an empty text.
                if (PQgetisnull(result, r, c)) {
                    row.emplace_back(std::monostate{});
                    continue;
                }
                const char* value = PQgetvalue(result, r, c);
                // The type decides, not the look of the value: count(*) is int8 and becomes an
                // integer, while the sum of an int8 column is numeric and stays text.
                const Oid type = PQftype(result, c);
                // int8, int4, int2: numbers; everything else is read as text.
                if (type == 20 || type == 23 || type == 21)
                    row.emplace_back(static_cast<std::int64_t>(std::stoll(value)));
                else
                    row.emplace_back(std::string(value, static_cast<std::size_t>(PQgetlength(result, r, c))));
            }
            rows.push_back(std::move(row));
        }
        PQclear(result);
        return rows;
    }

private:
    // libpq ends its messages with a line break, which would otherwise split the log line.
    static std::string Trimmed(std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }

    PGconn* m_connection;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenPostgres(const std::string& url) { return std::make_unique<PostgresConnection>(url); }

}  // namespace murk::server
