// The statements of the leaderboard, written once for both databases: numbered parameters,
// INSERT ... ON CONFLICT and RETURNING mean the same on SQLite 3.35+ and PostgreSQL. Only the
// key columns differ, and the lock that keeps two servers from upgrading at the same moment.
#include "server/ScoreStore.h"

#include <fmt/format.h>

namespace murk::server {

namespace {

// The database hands out the ids in both dialects, so the inserts below leave the id column out
// and read the new value back with RETURNING.
std::string KeyColumn(SqlDialect dialect) {
    return dialect == SqlDialect::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
}

// Each entry takes the schema from the version before it to its own number.
std::vector<std::string> Upgrade(int toVersion, SqlDialect dialect) {
    switch (toVersion) {
    // The order matters: scores and bests refer to players, so players is created first. The index
    // on bests has the same column order that Top sorts by and BestOf counts by, so a change to
    // the tie-break concerns all three.
    case 1:
        return {
            fmt::format("CREATE TABLE players (id {}, name TEXT NOT NULL UNIQUE, token_selector TEXT NOT NULL UNIQUE, "
                        "token_hash TEXT NOT NULL, created_at TEXT NOT NULL)",
                        KeyColumn(dialect)),
            fmt::format("CREATE TABLE scores (id {}, leaderboard_id TEXT NOT NULL, "
                        "player_id BIGINT NOT NULL REFERENCES players (id), score BIGINT NOT NULL, "
                        "achieved_at TEXT NOT NULL, version TEXT NOT NULL, seed TEXT NOT NULL, game INTEGER NOT NULL, "
                        "start TEXT NOT NULL, input TEXT NOT NULL, replay_key TEXT NOT NULL, "
                        "UNIQUE (player_id, replay_key))",
                        KeyColumn(dialect)),
            "CREATE TABLE bests (leaderboard_id TEXT NOT NULL, player_id BIGINT NOT NULL REFERENCES players (id), "
            "score BIGINT NOT NULL, achieved_at TEXT NOT NULL, score_id BIGINT NOT NULL, "
            "PRIMARY KEY (leaderboard_id, player_id))",
            "CREATE INDEX bests_by_rank ON bests (leaderboard_id, score DESC, achieved_at, score_id)",
        };
    // A version without a case gives no statements, yet Migrate still records it as reached, so
    // raising SchemaVersion goes together with a new case here.
    default: return {};
    }
}

}  // namespace

void ScoreStore::Migrate() {
    auto db = m_pool.Borrow();
    WriteTransaction transaction(*db);
    if (db->Dialect() == SqlDialect::Postgres) {
        // Held to the end of the transaction: a second server starting now waits, then finds
        // the schema done.
        db->Query("SELECT pg_advisory_xact_lock(8470)");
    }
    // This runs at each start, and IF NOT EXISTS makes it harmless on a database that already has
    // the table.
    db->Query("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const auto rows = db->Query("SELECT version FROM schema_version");
    int current = 0;
    // A new database gets a row with version 0, because the UPDATE at the end changes an existing
    // row and would otherwise record nothing.
    if (rows.empty())
        db->Query("INSERT INTO schema_version (version) VALUES (0)");
    else
        current = static_cast<int>(AsInt(rows.front().front()));
    if (current > SchemaVersion)
        throw DatabaseError(fmt::format(
            "the database has schema version {}, newer than this server's {}: run a newer murkhollow-server", current,
            SchemaVersion));
    // With SchemaVersion 1, a stored 0 runs the statements of version 1, while a stored 1 starts
    // the loop at 2 and runs none.
    for (int version = current + 1; version <= SchemaVersion; ++version)
        for (const std::string& statement : Upgrade(version, db->Dialect())) db->Query(statement);
    db->Query("UPDATE schema_version SET version = ?1", {std::int64_t{SchemaVersion}});
    transaction.Commit();
}

// A taken name makes the insert return no row, which becomes false. Only a clash of names is
// absorbed this way: a selector that already exists breaks its own UNIQUE rule and is an error of
// the statement, not a false.
bool ScoreStore::CreatePlayer(const std::string& name, const std::string& selector, const std::string& secretHash,
                              const std::string& createdAt) {
    auto db = m_pool.Borrow();
    WriteTransaction transaction(*db);
    const auto inserted = db->Query(
        "INSERT INTO players (name, token_selector, token_hash, created_at) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (name) DO NOTHING RETURNING id",
        {name, selector, secretHash, createdAt});
    transaction.Commit();
    return !inserted.empty();
}

// The selector is unique, so there is at most one row. Only the selector is looked up here; the
// stored hash goes back to the caller, and nothing in this method compares it with a secret.
std::optional<PlayerRecord> ScoreStore::FindPlayerBySelector(const std::string& selector) {
    auto db = m_pool.Borrow();
    const auto rows = db->Query("SELECT id, name, token_hash FROM players WHERE token_selector = ?1", {selector});
    if (rows.empty()) return std::nullopt;
    return PlayerRecord{AsInt(rows[0][0]), AsText(rows[0][1]), AsText(rows[0][2])};
}

// Works on the caller's connection instead of borrowing one, so that AddScore, still inside its
// transaction, sees the best it has just written. Without a best the result is a default Standing:
// rank 0 and no name.
Standing ScoreStore::BestOf(SqlConnection& db, const std::string& leaderboardId, std::int64_t playerId,
                            const std::string& name) {
    const auto best = db.Query("SELECT score, achieved_at, score_id FROM bests WHERE leaderboard_id = ?1 AND player_id = ?2",
                               {leaderboardId, playerId});
    if (best.empty()) return {};
    const std::int64_t score = AsInt(best[0][0]);
    const std::string achievedAt = AsText(best[0][1]);
    const std::int64_t scoreId = AsInt(best[0][2]);
    // Ahead of this player: a higher best, or the same best reached earlier.
    const auto ahead = db.Query(
        "SELECT COUNT(*) FROM bests WHERE leaderboard_id = ?1 AND (score > ?2 OR (score = ?2 AND "
        "(achieved_at < ?3 OR (achieved_at = ?3 AND score_id < ?4))))",
        {leaderboardId, score, achievedAt, scoreId});
    // The rank is one more than the number of bests ahead. With bests of 500, 400 and 400, the
    // later 400 has two ahead and gets rank 3. The score id settles equal times, so no two players
    // share a rank. Times are compared as text, so achieved_at needs a format whose text order is
    // its time order.
    return Standing{static_cast<int>(AsInt(ahead[0][0])) + 1, name, score, achievedAt};
}

Accepted ScoreStore::AddScore(std::int64_t playerId, const VerifiedScore& s) {
    auto db = m_pool.Borrow();
    WriteTransaction transaction(*db);
    const auto inserted = db->Query(
        "INSERT INTO scores (leaderboard_id, player_id, score, achieved_at, version, seed, game, start, input, replay_key) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) ON CONFLICT (player_id, replay_key) DO NOTHING RETURNING id",
        {s.leaderboardId, playerId, s.score, s.achievedAt, s.version, s.seed, std::int64_t{s.game}, s.start, s.input,
         s.replayKey});
    Accepted accepted;
    // No returned row means this player already has a score with this replay key. The key is
    // unique per player, so another player's row with the same key does not count as a repeat.
    accepted.repeated = inserted.empty();
    if (!accepted.repeated) {
        // The first score on a leaderboard inserts the row; later ones replace it only when
        // strictly higher. With a best of 400, another 400 changes nothing and keeps its earlier
        // time, while 450 replaces score, time and score id together.
        db->Query(
            "INSERT INTO bests (leaderboard_id, player_id, score, achieved_at, score_id) VALUES (?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT (leaderboard_id, player_id) DO UPDATE SET score = excluded.score, "
            "achieved_at = excluded.achieved_at, score_id = excluded.score_id WHERE excluded.score > bests.score",
            {s.leaderboardId, playerId, s.score, s.achievedAt, AsInt(inserted[0][0])});
    }
    const auto name = db->Query("SELECT name FROM players WHERE id = ?1", {playerId});
    // Read for repeats too, so a resent replay still gets the player's current standing, which may
    // come from a different, higher score.
    accepted.best = BestOf(*db, s.leaderboardId, playerId, name.empty() ? std::string() : AsText(name[0][0]));
    transaction.Commit();
    return accepted;
}

std::vector<Standing> ScoreStore::Top(const std::string& leaderboardId, int limit) {
    auto db = m_pool.Borrow();
    const auto rows = db->Query(
        "SELECT p.name, b.score, b.achieved_at FROM bests b JOIN players p ON p.id = b.player_id "
        "WHERE b.leaderboard_id = ?1 ORDER BY b.score DESC, b.achieved_at ASC, b.score_id ASC LIMIT ?2",
        {leaderboardId, std::int64_t{limit}});
    std::vector<Standing> top;
    top.reserve(rows.size());
    // The size is read before the row is added, so the first row gets rank 1. Since the query
    // sorts by the same three columns BestOf compares, both give a player the same rank.
    for (const SqlRow& row : rows)
        top.push_back({static_cast<int>(top.size()) + 1, AsText(row[0]), AsInt(row[1]), AsText(row[2])});
    return top;
}

std::optional<Standing> ScoreStore::PlayerBest(const std::string& leaderboardId, const std::string& player) {
    auto db = m_pool.Borrow();
    const auto found = db->Query("SELECT id FROM players WHERE name = ?1", {player});
    if (found.empty()) return std::nullopt;
    Standing best = BestOf(*db, leaderboardId, AsInt(found[0][0]), player);
    // BestOf returns a Standing without a name when the player has no best here, so the name is
    // filled in for that case.
    best.player = player;
    return best;
}

std::vector<Standing> ScoreStore::AllScores() {
    auto db = m_pool.Borrow();
    const auto rows = db->Query(
        "SELECT p.name, s.score, s.leaderboard_id FROM scores s JOIN players p ON p.id = s.player_id ORDER BY s.id");
    std::vector<Standing> all;
    // Standing is reused with other contents: the rank stays 0 and the leaderboard id sits in the
    // achievedAt field.
    for (const SqlRow& row : rows) all.push_back({0, AsText(row[0]), AsInt(row[1]), AsText(row[2])});
    return all;
}

}  // namespace murk::server
