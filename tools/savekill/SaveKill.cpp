// The kill battery: a child process saves to the three stores of a data folder -- the
// preferences, the analytics events and the leaderboard -- as fast as it can, with the game's own
// store code, and is killed with SIGKILL at a random moment, round after round. After each kill
// every file must be whole and readable: the preferences one whole version no older than the last
// save the child finished, every event line whole but for at most one cut short at the end (which
// the next open drops, with a note), and the leaderboard a sound database holding every score the
// child finished storing. A child that saves nothing but saves puts almost every kill inside one.
//
//   murk-savekill [--rounds N] [--folder DIR] [--seed S] [--max-delay-us U]
//
// Prints what the kills left (torn event lines, hot leaderboard journals, temporary preferences
// files) and exits non-zero at the first file that is not whole.
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "services/analytics/EventStore.h"
#include "services/gameservices/LeaderboardStore.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using murk::services::EventStore;
using murk::services::LeaderboardStore;

constexpr int Keys = 12;
constexpr const char* Board = "kill-battery";

// What the child says after each save it finished: which store, and the version saved.
struct Ack {
    char store;  // 'P'references, 'E'vents, 'L'eaderboard
    std::int64_t version;
};

std::string Key(int k) { return "Key" + std::to_string(k); }

[[noreturn]] void SaveForever(const fs::path& folder, int ackFd) {
    engine::Preferences::Open(folder);
    std::error_code error;
    auto events = EventStore::Open(folder, error);
    if (!events) _exit(3);
    const LeaderboardStore board(LeaderboardStore::PathIn(folder));
    const auto ack = [&](char store, std::int64_t version) {
        const Ack a{store, version};
        if (::write(ackFd, &a, sizeof a) != static_cast<ssize_t>(sizeof a)) _exit(4);
    };
    for (std::int64_t version = engine::Preferences::GetInt("Version", 0) + 1;; ++version) {
        for (int k = 0; k < Keys; ++k) engine::Preferences::SetInt(Key(k), static_cast<int>(version));
        engine::Preferences::SetInt("Version", static_cast<int>(version));
        if (!engine::Preferences::Save()) _exit(5);
        ack('P', version);
        events->Append("save_kill", {{"version", version}});
        ack('E', version);
        board.Insert(Board, "Wren", version, "2026-12-25T08:00:00Z");
        ack('L', version);
    }
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Totals {
    std::int64_t preferencesSaved = 0;  // the newest version the child finished saving
    std::int64_t eventsAppended = 0;    // events the child finished appending, over all rounds
    std::int64_t scoresStored = 0;
    int roundsWithASave = 0;
    int tornEventLines = 0;
    int hotJournals = 0;
    int temporaryPreferences = 0;
};

// Each check returns an empty string when the file is whole, else what is wrong with it.
std::string CheckPreferences(const fs::path& folder, const Totals& totals) {
    const fs::path file = folder / "preferences.json";
    if (!fs::exists(file)) return totals.preferencesSaved > 0 ? "preferences.json is gone" : "";
    const std::string text = ReadFile(file);
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const std::exception& error) {
        return "preferences.json does not parse (" + std::string(error.what()) + "): " + text;
    }
    if (!document.is_object() || !document.contains("Version")) return "preferences.json has no Version: " + text;
    const auto version = document.at("Version").get<std::int64_t>();
    for (int k = 0; k < Keys; ++k)
        if (document.value(Key(k), -1) != version) return "preferences.json mixes two saves: " + text;
    if (version < totals.preferencesSaved)
        return "preferences.json holds version " + std::to_string(version) + ", older than the saved " +
               std::to_string(totals.preferencesSaved);
    // The store itself reads it without a word.
    int errors = 0;
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view) { errors += level == engine::LogLevel::Error; });
    engine::Preferences::Open(folder);
    const int read = engine::Preferences::GetInt("Version", -1);
    engine::Preferences::Close();
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    if (errors || read != version) return "the preferences store did not read preferences.json back as it is";
    return "";
}

std::string CheckEvents(const fs::path& folder, Totals& totals) {
    const fs::path file = EventStore::PathIn(folder);
    const std::string text = ReadFile(file);
    std::int64_t whole = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            ++totals.tornEventLines;  // cut short at the end: the only place a kill may leave one
            break;
        }
        const std::string line = text.substr(start, end - start);
        try {
            if (nlohmann::json::parse(line).at("event") != "save_kill") return "an event line is not ours: " + line;
        } catch (const std::exception&) {
            return "event line " + std::to_string(whole + 1) + " is not whole: " + line;
        }
        ++whole;
        start = end + 1;
    }
    if (whole < totals.eventsAppended)
        return std::to_string(whole) + " whole event lines, but " + std::to_string(totals.eventsAppended) + " were appended";
    // The next open drops the torn end, so the child's next line starts a line of its own.
    std::error_code error;
    auto reopened = EventStore::Open(folder, error);
    if (!reopened) return "the event store does not open again: " + error.message();
    const std::string after = ReadFile(file);
    if (!after.empty() && after.back() != '\n') return "the event store kept a line cut short";
    totals.eventsAppended = whole;  // a line the child finished but did not report is counted now
    return "";
}

std::string CheckLeaderboard(const fs::path& folder, Totals& totals) {
    const fs::path file = LeaderboardStore::PathIn(folder);
    std::error_code ignored;
    if (fs::exists(fs::path(file.string() + "-journal"), ignored)) ++totals.hotJournals;
    if (!fs::exists(file)) return totals.scoresStored > 0 ? "leaderboard.sqlite is gone" : "";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "leaderboard.sqlite does not open";
    }
    std::string problem;
    const auto single = [&](const char* sql, std::string& out) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            problem = std::string(sql) + ": " + sqlite3_errmsg(db);
        } else if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            out = text ? text : "";
        } else {
            problem = std::string(sql) + ": no answer: " + sqlite3_errmsg(db);
        }
        sqlite3_finalize(statement);
    };
    std::string integrity, rows = "0";
    single("PRAGMA integrity_check", integrity);
    if (problem.empty() && integrity != "ok") problem = "leaderboard.sqlite is damaged: " + integrity;
    // A database the child had not yet given its table holds no score yet.
    std::string tables;
    if (problem.empty()) single("SELECT count(*) FROM sqlite_master WHERE name = 'scores'", tables);
    if (problem.empty() && tables == "1") single("SELECT count(*) FROM scores", rows);
    sqlite3_close(db);
    if (!problem.empty()) return problem;
    const std::int64_t count = std::stoll(rows);
    if (count < totals.scoresStored)
        return std::to_string(count) + " scores in leaderboard.sqlite, but " + std::to_string(totals.scoresStored) +
               " were stored";
    totals.scoresStored = count;
    return "";
}

int Usage() {
    std::fprintf(stderr, "usage: murk-savekill [--rounds N] [--folder DIR] [--seed S] [--max-delay-us U]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 10000;
    std::uint32_t seed = 20261225;
    int maxDelayUs = 20000;
    fs::path folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (arg == "--rounds") rounds = std::atoi(value.c_str());
        else if (arg == "--folder") folder = value;
        else if (arg == "--seed") seed = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (arg == "--max-delay-us") maxDelayUs = std::atoi(value.c_str());
        else return Usage();
    }
    if (rounds <= 0 || maxDelayUs <= 0) return Usage();
    const bool ownFolder = folder.empty();
    if (ownFolder) {
        char pattern[] = "/tmp/murk-savekill-XXXXXX";
        if (!mkdtemp(pattern)) return 1;
        folder = pattern;
    }
    fs::create_directories(folder);
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, maxDelayUs);
    Totals totals;
    const auto started = std::chrono::steady_clock::now();
    std::string failure;
    int round = 0;
    for (; round < rounds && failure.empty(); ++round) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return 1;
        const pid_t child = ::fork();
        if (child < 0) return 1;
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(folder, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFSIGNALED(status)) {
            failure = "the saving child stopped by itself, status " + std::to_string(status);
            break;
        }
        Ack ack{};
        bool saved = false;
        while (::read(fds[0], &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack)) {
            saved = true;
            if (ack.store == 'P') totals.preferencesSaved = ack.version;
            else if (ack.store == 'E') ++totals.eventsAppended;
            else if (ack.store == 'L') ++totals.scoresStored;
        }
        ::close(fds[0]);
        totals.roundsWithASave += saved;
        fs::path temporary = folder / "preferences.json";
        temporary += ".tmp";
        if (fs::exists(temporary)) ++totals.temporaryPreferences;

        for (const auto& check : {CheckPreferences(folder, totals), CheckLeaderboard(folder, totals)})
            if (failure.empty() && !check.empty()) failure = check;
        if (failure.empty()) failure = CheckEvents(folder, totals);
        if (!failure.empty()) failure = "round " + std::to_string(round + 1) + ": " + failure;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("savekill: %d kills in %.1f s (%s, seed %u, kill within %d us of the start)\n", round, seconds,
                folder.c_str(), seed, maxDelayUs);
    std::printf("savekill: %d rounds finished a save before the kill; preferences at version %lld, %lld events, "
                "%lld scores\n",
                totals.roundsWithASave, static_cast<long long>(totals.preferencesSaved),
                static_cast<long long>(totals.eventsAppended), static_cast<long long>(totals.scoresStored));
    std::printf("savekill: the kills left %d event lines cut short, %d leaderboard journals to roll back and %d "
                "temporary preferences files\n",
                totals.tornEventLines, totals.hotJournals, totals.temporaryPreferences);
    if (ownFolder) fs::remove_all(folder);
    if (!failure.empty()) {
        std::printf("savekill: FAILED: %s\n", failure.c_str());
        return 1;
    }
    std::printf("savekill: every file whole after every kill\n");
    return 0;
}
