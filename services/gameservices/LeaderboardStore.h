// The leaderboard's rows in SQLite: leaderboard.sqlite in the data folder, table `scores`
// (leaderboard_id TEXT, player TEXT, score INTEGER, achieved_at TEXT), one row per reported game.
// Every statement is prepared and bound, never pasted together, so a player called
// "'); DROP TABLE scores;--" is stored as just that. Each operation opens the file, creates the
// table when it is missing, and closes it again: it happens once per game, and a file replaced
// or broken between two games is then noticed at the next use.
// Failures throw LeaderboardStoreError with a message that names the file and SQLite's reason;
// nothing here deletes or rewrites a file it cannot read.
#pragma once

#include "services/gameservices/LeaderboardEntry.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace murk::services {

class LeaderboardStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LeaderboardStore {
public:
    static std::filesystem::path PathIn(const std::filesystem::path& dataFolder);

    explicit LeaderboardStore(std::filesystem::path file) : m_file(std::move(file)) {}

    void Insert(std::string_view leaderboardId, std::string_view player, std::int64_t score,
                std::string_view achievedAt) const;
    // The best `count` rows, highest score first; equal scores in the order they were reported.
    std::vector<LeaderboardEntry> Top(std::string_view leaderboardId, int count) const;
    // The player's best row with its rank, or none when the player has no row.
    std::optional<LeaderboardEntry> Best(std::string_view leaderboardId, std::string_view player) const;
    // The leaderboard of the row reported last, or none when there is no row.
    std::optional<std::string> LatestLeaderboardId() const;

    const std::filesystem::path& File() const { return m_file; }

private:
    std::filesystem::path m_file;
};

}  // namespace murk::services
