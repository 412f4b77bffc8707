// The preferences store on disk. The file is small and written rarely (game over, a paid
// continue, shutdown), so every save rewrites it whole through a temporary file: write, fsync,
// rename over the old one, fsync the folder. A crash at any moment leaves either the old file
// or the new one, never a mix. A file that cannot be read as a JSON object of integers is the
// player's progress in a form we do not understand: it is moved aside, not overwritten.
#include "engine/platform/Preferences.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

namespace fs = std::filesystem;

struct Store {
    fs::path folder;
    fs::path file;
    std::map<std::string, int, std::less<>> values;
    bool dirty = false;
    // Set when a corrupt file could not be moved aside: saving would destroy it.
    bool mustNotWrite = false;
    // A full disk or a read-only folder fails every save alike: the player is told once, and
    // again only after a save has worked in between.
    bool saveFailureReported = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

std::string ErrnoText() { return std::strerror(errno); }

template <typename... Args>
void SaveFailed(Store& store, fmt::format_string<Args...> format, Args&&... args) {
    if (store.saveFailureReported) return;
    store.saveFailureReported = true;
    Log::Error(format, std::forward<Args>(args)...);
}

// Parses the file's text; on failure returns false and says why.
bool ParseValues(const std::string& text, std::map<std::string, int, std::less<>>& values, std::string& problem) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        // Not only syntax: a number beyond a double ("1e400") fails the parse as well, and any
        // way the parse fails is a file we cannot read, never a reason not to start.
        std::string reason = error.what();
        if (const auto at = reason.find("] "); at != std::string::npos) reason = reason.substr(at + 2);
        problem = text.empty() ? "it is empty" : "it is not valid JSON (" + reason + ")";
        return false;
    }
    if (!document.is_object()) {
        problem = fmt::format("it holds a JSON {} instead of an object", document.type_name());
        return false;
    }
    for (const auto& [key, value] : document.items()) {
        const bool isInt = value.is_number_integer() &&
                           (value.is_number_unsigned() ? value.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX)
                                                       : value.get<long long>() >= INT_MIN && value.get<long long>() <= INT_MAX);
        if (!isInt) {
            problem = fmt::format("the value of \"{}\" is {}, not an integer", key, value.dump());
            return false;
        }
        values[key] = value.get<int>();
    }
    return true;
}

// preferences.json.corrupt-1, -2, ...: the first name not taken, so an older one is kept too.
bool MoveAside(const fs::path& file, fs::path& moved) {
    for (int n = 1; n < 10000; ++n) {
        fs::path candidate = file;
        candidate += fmt::format(".corrupt-{}", n);
        std::error_code error;
        if (fs::exists(fs::symlink_status(candidate, error))) continue;
        if (std::rename(file.c_str(), candidate.c_str()) != 0) return false;
        moved = candidate;
        return true;
    }
    errno = EEXIST;
    return false;
}

void Corrupt(Store& store, const std::string& problem) {
    fs::path moved;
    if (MoveAside(store.file, moved)) {
        Log::Error("preferences: {} is unreadable: {}; starting from defaults, the old file is kept as {}",
                   store.file.string(), problem, moved.string());
    } else {
        store.mustNotWrite = true;
        Log::Error("preferences: {} is unreadable: {}; starting from defaults, and it could not be moved aside ({}), so "
                   "nothing will be saved over it",
                   store.file.string(), problem, ErrnoText());
    }
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

std::string Serialise(const std::map<std::string, int, std::less<>>& values) {
    std::string text = "{";
    bool first = true;
    for (const auto& [key, value] : values) {
        if (!first) text += ", ";
        first = false;
        text += nlohmann::json(key).dump();
        text += ": ";
        text += std::to_string(value);
    }
    text += "}\n";
    return text;
}

}  // namespace

void Preferences::Open(const fs::path& folder) {
    Store& store = TheStore();
    store = Store{};
    store.folder = folder;
    store.file = folder / "preferences.json";

    // A temporary file left by a save that was cut short holds nothing the real file lacks.
    fs::path temporary = store.file;
    temporary += ".tmp";
    std::error_code ignored;
    if (fs::is_regular_file(fs::symlink_status(temporary, ignored))) fs::remove(temporary, ignored);

    std::error_code error;
    // Followed through a link: a link to nowhere holds no progress and reads as a first run.
    const fs::file_status status = fs::status(store.file, error);
    if (!fs::exists(status)) return;  // first run: defaults
    if (fs::is_directory(status)) {
        Corrupt(store, "it is a folder, not a file");
        return;
    }
    // A pipe or a device would block the start or never end; it is nothing we wrote.
    if (!fs::is_regular_file(status)) {
        Corrupt(store, "it is not a regular file");
        return;
    }
    std::ifstream in(store.file, std::ios::binary);
    if (!in) {
        Corrupt(store, "it cannot be opened (" + ErrnoText() + ")");
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        Corrupt(store, "it cannot be read (" + ErrnoText() + ")");
        return;
    }
    std::string problem;
    std::map<std::string, int, std::less<>> values;
    if (!ParseValues(text.str(), values, problem)) {
        Corrupt(store, problem);
        return;
    }
    store.values = std::move(values);
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
    const Store& store = TheStore();
    const auto found = store.values.find(key);
    return found == store.values.end() ? defaultValue : found->second;
}

void Preferences::SetInt(std::string_view key, int value) {
    Store& store = TheStore();
    auto found = store.values.find(key);
    if (found != store.values.end()) {
        if (found->second == value) return;
        found->second = value;
    } else {
        store.values.emplace(std::string(key), value);
    }
    store.dirty = true;
}

bool Preferences::HasKey(std::string_view key) { return TheStore().values.count(key) > 0; }

void Preferences::DeleteKey(std::string_view key) {
    Store& store = TheStore();
    const auto found = store.values.find(key);
    if (found == store.values.end()) return;
    store.values.erase(found);
    store.dirty = true;
}

bool Preferences::Save() {
    Store& store = TheStore();
    // Before Open (unit tests of the game's rules) the store lives in memory only.
    if (!store.dirty || store.file.empty()) return true;
    if (store.mustNotWrite) {
        SaveFailed(store, "preferences: not saved, {} is a file we could not read nor move aside", store.file.string());
        return false;
    }

    fs::path temporary = store.file;
    temporary += ".tmp";
    const std::string text = Serialise(store.values);
    const auto fail = [&](std::string_view step) {
        const std::string reason = ErrnoText();
        ::unlink(temporary.c_str());  // a part-written file would only take the space a next save needs
        SaveFailed(store, "preferences: could not save {}: {} failed: {}", store.file.string(), step, reason);
        return false;
    };

    std::error_code error;
    fs::create_directories(store.folder, error);
    if (error) {
        SaveFailed(store, "preferences: could not save {}: cannot create the folder: {}", store.file.string(), error.message());
        return false;
    }
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("creating " + temporary.string());
    if (!WriteAll(fd, text)) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("writing " + temporary.string());
    }
    if (::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("syncing " + temporary.string());
    }
    if (::close(fd) != 0) return fail("closing " + temporary.string());
    if (std::rename(temporary.c_str(), store.file.c_str()) != 0) return fail("renaming it over the old file");
    // The rename is only durable once the folder's entry is on disk too.
    const int folder = ::open(store.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        SaveFailed(store, "preferences: saved {}, but opening its folder to sync it failed: {}", store.file.string(), ErrnoText());
        return false;
    }
    const bool synced = ::fsync(folder) == 0;
    const int syncError = errno;
    ::close(folder);
    if (!synced) {
        errno = syncError;
        SaveFailed(store, "preferences: saved {}, but syncing its folder failed: {}", store.file.string(), ErrnoText());
        return false;
    }
    store.dirty = false;
    if (store.saveFailureReported) {
        store.saveFailureReported = false;
        Log::Info("preferences: saved {} again", store.file.string());
    }
    return true;
}

void Preferences::Close() {
    Save();
    TheStore() = Store{};
}

const fs::path& Preferences::FilePath() { return TheStore().file; }

}  // namespace engine
