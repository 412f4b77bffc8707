// Choosing the database by URL, and the helpers every implementation shares.
#include "server/Database.h"

#include "server/PostgresDatabase.h"
#include "server/SqliteDatabase.h"

#include <fmt/format.h>

namespace murk::server {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

ConnectionFactory OpenDatabase(const std::string& url, std::unique_ptr<SqlConnection>& first) {
    ConnectionFactory factory;
    if (StartsWith(url, "sqlite:")) {
        const std::string path = url.substr(7);
        if (path.empty()) throw DatabaseError("--db sqlite:PATH needs a file name");
        factory = [path] { return OpenSqlite(path); };
    } else if (StartsWith(url, "postgresql://") || StartsWith(url, "postgres://")) {
        factory = [url] { return OpenPostgres(url); };
    } else {
        throw DatabaseError(fmt::format("--db needs sqlite:PATH or postgresql://..., found \"{}\"", DescribeDatabase(url)));
    }
    first = factory();
    return factory;
}

std::string DescribeDatabase(const std::string& url) {
    // postgresql://user:secret@host/db -> postgresql://user@host/db
    const auto scheme = url.find("://");
    const auto at = url.rfind('@');
    if (scheme == std::string::npos || at == std::string::npos || at < scheme) return url;
    const std::string credentials = url.substr(scheme + 3, at - scheme - 3);
    const auto colon = credentials.find(':');
    if (colon == std::string::npos) return url;
    return url.substr(0, scheme + 3) + credentials.substr(0, colon) + url.substr(at);
}

std::int64_t AsInt(const SqlValue& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
    if (const auto* text = std::get_if<std::string>(&value)) return text->empty() ? 0 : std::stoll(*text);
    return 0;
}

std::string AsText(const SqlValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    return {};
}

WriteTransaction::WriteTransaction(SqlConnection& connection) : m_connection(connection) { m_connection.BeginWrite(); }

WriteTransaction::~WriteTransaction() {
    if (m_done) return;
    try {
        m_connection.Query("ROLLBACK");
    } catch (const DatabaseError&) {
        // A connection that broke mid-transaction has rolled back by itself.
    }
}

void WriteTransaction::Commit() {
    m_connection.Query("COMMIT");
    m_done = true;
}

}  // namespace murk::server
