// File handling of the online leaderboard. The token file is created with mode 0600 from the
// start (never written first and narrowed after), since it holds the player's secret.
#include "services/gameservices/OnlineFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace murk::services {

namespace fs = std::filesystem;

namespace {

// A rename or removal is sure to survive a power loss only once the folder itself is synced.
// Failures are ignored, because by then the change has already been made and is visible.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A missing, unreadable or malformed file gives an empty array, so callers can loop over the
// result without checking.
nlohmann::json ReadTokens(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nlohmann::json::array();
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // With exceptions turned off, bad JSON comes back as a discarded value, which fails the
    // is_object test below.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_object() && parsed.contains("tokens") && parsed["tokens"].is_array()) return parsed["tokens"];
    return nlohmann::json::array();
}

}  // namespace

// The order matters: write, sync, close, rename, then sync the folder. Until the rename the old
// file is untouched, so a failure before it costs only the temporary file.
bool WriteFileWhole(const fs::path& file, const std::string& text, unsigned mode, std::string& error) {
    std::error_code made;
    fs::create_directories(file.parent_path(), made);
    // In the same folder, so the rename stays within one file system and replaces the target in
    // one step. The leading dot and .tmp ending keep Pending from listing it.
    const fs::path temporary = file.parent_path() / fmt::format(".{}.tmp", file.filename().string());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        error = fmt::format("cannot write {}: {}", file.string(), std::strerror(errno));
        return false;
    }
    // The mode of an existing temporary file left by a crash is set again, not trusted.
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t written = 0;
    while (ok && written < text.size()) {
        // A write may take fewer bytes than offered: if 3000 of 5000 are taken, the next round
        // offers the last 2000. An interrupted call is simply repeated.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or the loop could spin without progress.
        if (n <= 0) ok = false;
        else written += static_cast<std::size_t>(n);
    }
    // Without this sync before the rename, a crash could leave the final name on a file whose
    // contents never reached the disk.
    ok = ok && ::fsync(fd) == 0;
    const int saved = errno;
    // close stands first so that it runs even when an earlier step failed; otherwise the
    // descriptor would leak.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok) {
        error = fmt::format("cannot write {}: {}", file.string(), std::strerror(saved ? saved : errno));
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(file.parent_path());
    return true;
}

std::optional<std::string> OnlineFiles::Token(const std::string& server, const std::string& player) const {
    for (const auto& entry : ReadTokens(TokenFile())) {
        if (!entry.is_object()) continue;
        if (entry.value("server", "") == server && entry.value("player", "") == player && entry.contains("token") &&
            entry["token"].is_string())
            return entry["token"].get<std::string>();
    }
    return std::nullopt;
}

bool OnlineFiles::KeepToken(const std::string& server, const std::string& player, const std::string& token,
                            std::string& error) const {
    nlohmann::json tokens = nlohmann::json::array();
    // Copies over what belongs to other servers or players, including entries that are not
    // objects, so that adding one token does not drop the rest.
    for (const auto& entry : ReadTokens(TokenFile()))
        if (!(entry.is_object() && entry.value("server", "") == server && entry.value("player", "") == player))
            tokens.push_back(entry);
    tokens.push_back({{"server", server}, {"player", player}, {"token", token}});
    return WriteFileWhole(TokenFile(), nlohmann::json{{"tokens", tokens}}.dump(2) + "\n", 0600, error);
}

// The name decides the place in the queue, since Pending sorts by it. A name already in use would
// replace the waiting file.
bool OnlineFiles::AddPending(const std::string& name, const std::string& json, std::string& error) const {
    return WriteFileWhole(PendingFolder() / (name + ".json"), json, 0600, error);
}

std::vector<fs::path> OnlineFiles::Pending() const {
    std::vector<fs::path> files;
    std::error_code error;
    // A folder that does not exist yet sets the error and ends the loop at once, giving an empty
    // queue. Passing the error to increment keeps a failing read from throwing.
    for (fs::directory_iterator it(PendingFolder(), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || it->path().extension() != ".json") continue;
        files.push_back(it->path());
    }
    // Directories list in no fixed order. Sorting gives oldest first only because the names begin
    // with a zero-padded time.
    std::sort(files.begin(), files.end());
    return files;
}

void OnlineFiles::RemovePending(const fs::path& file) const {
    std::error_code ignored;
    fs::remove(file, ignored);
    // Makes the removal last, so a score already taken is less likely to reappear after a crash
    // and be sent again.
    SyncFolder(PendingFolder());
}

void OnlineFiles::MoveToRefused(const fs::path& file) const {
    std::error_code error;
    fs::create_directories(RefusedFolder(), error);
    fs::rename(file, RefusedFolder() / file.filename(), error);
    // If it cannot be moved it is deleted, so that a refused submission does not go out again at
    // each flush.
    if (error) fs::remove(file, error);
    SyncFolder(PendingFolder());
}

}  // namespace murk::services
