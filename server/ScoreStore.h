// The leaderboard's records: players (a name and the hash of their token's secret), every
// verified score with the replay that proved it, and each player's best per leaderboard, from
// which the ranks are read. The schema is created and upgraded here, on either database, under
// a schema_version table; several servers starting at once upgrade it only once.
#pragma once

#include "server/ConnectionPool.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace murk::server {

struct PlayerRecord {
    std::int64_t id = 0;
    std::string name;
    std::string secretHash;  // hex SHA-256 of the token's secret part
};

struct VerifiedScore {
    std::string leaderboardId;
    std::int64_t score = 0;
    std::string version;
    std::string seed;   // a 64-bit unsigned number, kept as text: it does not fit a signed column
    std::string start;  // the starting preferences as JSON
    std::string input;
    int game = 0;
    std::string replayKey;  // hash of everything the replay depends on: the same game twice is one row
    std::string achievedAt;
};

struct Standing {
    int rank = 0;
    std::string player;
    std::int64_t score = 0;
    std::string achievedAt;
};

struct Accepted {
    Standing best;
    bool repeated = false;  // the same replay was already stored for this player
};

class ScoreStore {
public:
    static constexpr int SchemaVersion = 1;

    explicit ScoreStore(ConnectionPool& pool) : m_pool(pool) {}

    // Creates the tables, or upgrades them from an older schema version. Throws DatabaseError,
    // also for a database written by a newer server.
    void Migrate();

    // False when the name is taken.
    bool CreatePlayer(const std::string& name, const std::string& selector, const std::string& secretHash,
                      const std::string& createdAt);
    std::optional<PlayerRecord> FindPlayerBySelector(const std::string& selector);

    // Stores the score and updates the player's best in one transaction; when it returns the
    // score is committed.
    Accepted AddScore(std::int64_t playerId, const VerifiedScore& score);

    // Each player's best, highest first; equal scores in the order they were reached.
    std::vector<Standing> Top(const std::string& leaderboardId, int limit);
    // None for an unknown player; rank 0 for a player without a score on this leaderboard.
    std::optional<Standing> PlayerBest(const std::string& leaderboardId, const std::string& player);
    // Every stored score's (player, score, leaderboard), in the order stored (tests, load checks).
    std::vector<Standing> AllScores();

private:
    Standing BestOf(SqlConnection& db, const std::string& leaderboardId, std::int64_t playerId, const std::string& name);

    ConnectionPool& m_pool;
};

}  // namespace murk::server
