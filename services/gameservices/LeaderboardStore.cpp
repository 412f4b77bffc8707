// SQLite behind the leaderboard: a connection and a statement held by RAII wrappers, each
// return code checked, and every failure turned into one LeaderboardStoreError naming the file.
#include "services/gameservices/LeaderboardStore.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <memory>
#include <system_error>

namespace murk::services {

namespace {

// Another process (a second window, a test reading the file) may hold the file for a moment.
constexpr int BusyTimeoutMs = 2000;

// With an open handle the reason is SQLite's message for that connection, which is more specific
// than the general text for the code; without one, only the code is left to describe. The reason
// is copied into the exception before unwinding closes the connection that owns it.
[[noreturn]] void Fail(const std::filesystem::path& file, std::string_view what, sqlite3* db, int code) {
    const char* reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw LeaderboardStoreError(fmt::format("{}: {}: {}", file.string(), what, reason ? reason : "unknown error"));
}

// Borrows both the connection and the path, so it must be destroyed before the Connection it came
// from. The methods below get this by declaring the connection first.
class Statement {
public:
    Statement(sqlite3* db, const std::filesystem::path& file, std::string_view sql) : m_db(db), m_file(file) {
        // The length is passed because a string_view need not end in a zero byte. When preparing
        // fails SQLite leaves the statement null, so the throw leaves nothing to finalize even
        // though the destructor does not run for a half-built object.
        const int code = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr);
        if (code != SQLITE_OK) Fail(m_file, "cannot prepare a statement", m_db, code);
    }
    // A copy would finalize the same statement twice. Prepare can still return one by value,
    // because the result is built directly in the caller's variable.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(m_statement); }

    void Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the text needs to live only until
        // this call returns. Parameter indexes start at 1, while the column indexes of the readers
        // below start at 0.
        Check(sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT),
              "cannot bind a value");
    }
    void Bind(int index, std::int64_t number) {
        Check(sqlite3_bind_int64(m_statement, index, number), "cannot bind a value");
    }

    // True while there is a row to read; false when done.
    bool Step() {
        // A lock still held after the busy timeout arrives here as an error code and throws, like
        // other failures. A statement without result rows, such as an INSERT, does its whole work
        // in one call and gives false.
        const int code = sqlite3_step(m_statement);
        if (code == SQLITE_ROW) return true;
        if (code == SQLITE_DONE) return false;
        Fail(m_file, "cannot run a statement", m_db, code);
    }

    // The column readers are valid only after Step has returned true, and only until the next
    // Step.
    std::int64_t Int(int column) const { return sqlite3_column_int64(m_statement, column); }
    bool IsNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    std::string Text(int column) const {
        // The text is asked for before its length, since fetching it may convert the value and
        // change the byte count. Using that count keeps zero bytes inside the text; NULL reads as
        // an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                    : std::string();
    }

private:
    void Check(int code, std::string_view what) const {
        if (code != SQLITE_OK) Fail(m_file, what, m_db, code);
    }

    sqlite3* m_db;
    const std::filesystem::path& m_file;
    sqlite3_stmt* m_statement = nullptr;
};

// One open database for the length of one operation. It refers to the store's path rather than
// copying it, so the store must outlive it.
class Connection {
public:
    explicit Connection(const std::filesystem::path& file) : m_file(file) {
        std::error_code error;
        // A bare file name has no parent folder to make. A folder that already exists is not an
        // error.
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
        if (error)
            throw LeaderboardStoreError(
                fmt::format("{}: cannot create its folder: {}", file.string(), error.message()));
        sqlite3* opened = nullptr;
        const int code = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        m_db.reset(opened);  // owned at once: SQLite hands out a handle even when the open fails
        if (code != SQLITE_OK) Fail(m_file, "cannot open the leaderboard", m_db.get(), code);
        // Set before the first statement, so that even the CREATE TABLE below waits up to 2000 ms
        // for another process's lock instead of failing at once.
        const int timeout = sqlite3_busy_timeout(m_db.get(), BusyTimeoutMs);
        if (timeout != SQLITE_OK) Fail(m_file, "cannot set a busy timeout", m_db.get(), timeout);
        // The first statement is where SQLite notices a file that is not a database.
        Statement create(m_db.get(), m_file,
                         "CREATE TABLE IF NOT EXISTS scores ("
                         "leaderboard_id TEXT NOT NULL, player TEXT NOT NULL, "
                         "score INTEGER NOT NULL, achieved_at TEXT NOT NULL)");
        // Preparing only compiles the SQL; this step runs it. If it throws, m_db is already a
        // complete member and closes the handle.
        create.Step();
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Statement Prepare(std::string_view sql) const { return Statement(m_db.get(), m_file, sql); }

private:
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    const std::filesystem::path& m_file;
    std::unique_ptr<sqlite3, Close> m_db;
};

// Counts the rows strictly above the score, so ties get the same rank. With 90, 70, 70, 50 a score
// of 70 has one row above it and ranks 2, and 50 has three and ranks 4, which agrees with Top.
std::int64_t RankOf(const Connection& db, std::string_view leaderboardId, std::int64_t score) {
    Statement higher = db.Prepare("SELECT COUNT(*) FROM scores WHERE leaderboard_id = ?1 AND score > ?2");
    higher.Bind(1, leaderboardId);
    higher.Bind(2, score);
    // COUNT gives one row even for an empty board, so the result needs no check; an unknown
    // leaderboard yields 0 + 1 = 1.
    higher.Step();
    return higher.Int(0) + 1;
}

}  // namespace

std::filesystem::path LeaderboardStore::PathIn(const std::filesystem::path& dataFolder) {
    return dataFolder / "leaderboard.sqlite";
}

// Adds a row on each call, with no check for an equal one: reporting the same game twice stores it
// twice. There is no explicit transaction, so the insert commits by itself.
void LeaderboardStore::Insert(std::string_view leaderboardId, std::string_view player, std::int64_t score,
                              std::string_view achievedAt) const {
    const Connection db(m_file);
    Statement insert =
        db.Prepare("INSERT INTO scores (leaderboard_id, player, score, achieved_at) VALUES (?1, ?2, ?3, ?4)");
    insert.Bind(1, leaderboardId);
    insert.Bind(2, player);
    insert.Bind(3, score);
    insert.Bind(4, achievedAt);
    insert.Step();
}

std::vector<LeaderboardEntry> LeaderboardStore::Top(std::string_view leaderboardId, int count) const {
    std::vector<LeaderboardEntry> rows;
    // Answered before the file is opened or created. It also keeps negative counts from SQLite,
    // which reads a negative LIMIT as no limit.
    if (count <= 0) return rows;
    const Connection db(m_file);
    Statement top = db.Prepare(
        "SELECT player, score, achieved_at FROM scores WHERE leaderboard_id = ?1 "
        "ORDER BY score DESC, rowid ASC LIMIT ?2");
    top.Bind(1, leaderboardId);
    top.Bind(2, static_cast<std::int64_t>(count));
    while (top.Step()) {
        // The rank starts at 0 and is set from the rows already collected. For 90, 70, 70, 50 the
        // third row copies rank 2 from its neighbour, and the fourth finds three rows and takes 4.
        // This works only because the query sorts by score.
        LeaderboardEntry entry{0, top.Text(0), top.Int(1), top.Text(2)};
        // Ties share the rank of the first of them: 1, 2, 2, 4.
        entry.rank = !rows.empty() && rows.back().score == entry.score ? rows.back().rank
                                                                      : static_cast<int>(rows.size()) + 1;
        rows.push_back(std::move(entry));
    }
    return rows;
}

std::optional<LeaderboardEntry> LeaderboardStore::Best(std::string_view leaderboardId,
                                                       std::string_view player) const {
    const Connection db(m_file);
    Statement best = db.Prepare(
        "SELECT score, achieved_at FROM scores WHERE leaderboard_id = ?1 AND player = ?2 "
        "ORDER BY score DESC, rowid ASC LIMIT 1");
    best.Bind(1, leaderboardId);
    best.Bind(2, player);
    if (!best.Step()) return std::nullopt;
    LeaderboardEntry entry{0, std::string(player), best.Int(0), best.Text(1)};
    // The rank counts rows, not players: someone else's two higher games push this player down two
    // places.
    entry.rank = static_cast<int>(RankOf(db, leaderboardId, entry.score));
    return entry;
}

std::optional<std::string> LeaderboardStore::LatestLeaderboardId() const {
    const Connection db(m_file);
    // SQLite gives a new row a rowid above the largest in the table, so the highest one marks the
    // latest insert, whatever achieved_at says.
    Statement latest = db.Prepare("SELECT leaderboard_id FROM scores ORDER BY rowid DESC LIMIT 1");
    if (!latest.Step()) return std::nullopt;
    return latest.Text(0);
}

}  // namespace murk::services
