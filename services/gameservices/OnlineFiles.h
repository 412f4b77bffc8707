// The online leaderboard's files in the data folder:
//   leaderboard-server.json   the tokens this player got from servers (mode 0600; never logged)
//   leaderboard-pending/      one file per finished game not yet taken by the server, sent in
//                             order at the next start or game over
//   leaderboard-refused/      submissions the server refused for good, kept for a look
// Every file is written whole (a temporary file, synced, renamed over), so a crash leaves the
// old file or the new one, never half of either.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace murk::services {

class OnlineFiles {
public:
    explicit OnlineFiles(std::filesystem::path dataFolder) : m_folder(std::move(dataFolder)) {}

    // The token for this server and player, if one was kept.
    std::optional<std::string> Token(const std::string& server, const std::string& player) const;
    // Keeps it (replacing one for the same server and player); false with `error` on failure.
    bool KeepToken(const std::string& server, const std::string& player, const std::string& token,
                   std::string& error) const;

    // Adds a submission to the queue; false with `error` when it cannot be written.
    bool AddPending(const std::string& name, const std::string& json, std::string& error) const;
    // The waiting submissions, oldest first.
    std::vector<std::filesystem::path> Pending() const;
    void RemovePending(const std::filesystem::path& file) const;
    void MoveToRefused(const std::filesystem::path& file) const;

    std::filesystem::path TokenFile() const { return m_folder / "leaderboard-server.json"; }
    std::filesystem::path PendingFolder() const { return m_folder / "leaderboard-pending"; }
    std::filesystem::path RefusedFolder() const { return m_folder / "leaderboard-refused"; }

private:
    std::filesystem::path m_folder;
};

// Writes `text` to `file` through a synced temporary file with the given mode.
bool WriteFileWhole(const std::filesystem::path& file, const std::string& text, unsigned mode, std::string& error);

}  // namespace murk::services
