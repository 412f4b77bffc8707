// murkhollow-server-load: the leaderboard server under load, on loopback only. It starts its
// own server (and, for PostgreSQL, its own throwaway cluster), records one real game with the
// bot, registers one player per client, and lets every client submit that game as its own
// replay (a comment line makes each take a new row) for a bounded time. It prints verified
// submissions per second, the answer times' median and 99th percentile, and checks that every
// 201 is in the database afterwards. It stops by itself.
//
//   build/release/murkhollow-server-load --db sqlite --clients 100 --seconds 20
//   build/release/murkhollow-server-load --db postgresql --clients 100 --seconds 20
#include "server/ConnectionPool.h"
#include "server/harness/PostgresCluster.h"
#include "server/harness/ServerProcess.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace murk;

// One pass runs top to bottom: the options pick a database URL, a server starts on it, and one
// recorded game and one token per client feed the client threads. The threads share only the
// tallies in main, and main reads those after joining them. The server is stopped before the
// database is opened directly, so the final check compares what clients were told with what was
// really stored.
struct Settings {
    std::string db = "sqlite";
    int clients = 100;
    double seconds = 20;
    int workers = 0;  // the server's default
};

// Returns false for an unknown option, for an option left without its value at the end, or for
// another database name. Numbers are clamped instead of refused: --clients 5000 becomes 1000, and
// --clients abc reads as 0 and becomes 1.
bool Parse(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--db" && hasValue) s.db = argv[++i];
        else if (arg == "--clients" && hasValue) s.clients = std::max(1, std::min(1000, std::atoi(argv[++i])));
        else if (arg == "--seconds" && hasValue) s.seconds = std::max(1.0, std::min(600.0, std::atof(argv[++i])));
        else if (arg == "--workers" && hasValue) s.workers = std::max(0, std::atoi(argv[++i]));
        else return false;
    }
    return s.db == "sqlite" || s.db == "postgresql";
}

// Takes its own copy because it sorts, so the caller's list keeps its order. The index is p times
// the count, rounded down and capped at the last element: with 100 values, 0.5 reads index 50, and
// 1.0 gives 100, capped to 99, the maximum.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())));
    return values[index];
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!Parse(argc, argv, settings)) {
        std::fprintf(stderr,
                     "Usage: murkhollow-server-load [--db sqlite|postgresql] [--clients N (100)] [--seconds S (20)] "
                     "[--workers N]\n");
        return 2;
    }
    // The sibling programs are found beside this executable, whatever the working directory is.
    const fs::path beside = fs::read_symlink("/proc/self/exe").parent_path();
    const harness::ServerPaths paths{(beside / "murkhollow-server").string(), (beside / "murkhollow").string(),
                                     MURK_SOURCE_ASSETS};
    const fs::path folder = fs::temp_directory_path() / fmt::format("murk-server-load-{}", getpid());
    fs::create_directories(folder);

    // Declared outside the branch because the cluster must outlive the server and the final query;
    // it stays null for SQLite.
    std::unique_ptr<harness::PostgresCluster> cluster;
    std::string url = "sqlite:" + (folder / "scores.sqlite").string();
    if (settings.db == "postgresql") {
        std::string why;
        cluster = harness::PostgresCluster::Start(why);
        if (!cluster) {
            std::fprintf(stderr, "murkhollow-server-load: %s\n", why.c_str());
            return 1;
        }
        url = cluster->NewDatabase();
    }

    const harness::RecordedRun run = harness::RecordAutoplay(paths, 31, 150, (folder / "recorded").string());
    // Threads and queue grow with the load: 100 clients give --threads 116 and --queue 200.
    std::vector<std::string> extra = {"--rate", "1000000", "--burst", "1000000", "--threads",
                                      std::to_string(settings.clients + 16), "--queue", std::to_string(settings.clients * 2)};
    if (settings.workers > 0) extra.insert(extra.end(), {"--workers", std::to_string(settings.workers)});
    auto server = std::make_unique<harness::ServerProcess>(paths, url, (folder / "server").string(), extra);
    const std::string version = harness::HttpGet(server->Url(), "/v1/version").body.value("version", "");

    // Filled completely before any client thread starts, then only read, so the threads index it
    // without the lock.
    std::vector<std::string> tokens(static_cast<std::size_t>(settings.clients));
    for (int c = 0; c < settings.clients; ++c) {
        const harness::Answer answer =
            harness::HttpPost(server->Url(), "/v1/players", nlohmann::json{{"name", fmt::format("Load{}", c)}}.dump());
        tokens[static_cast<std::size_t>(c)] = answer.body.value("token", "");
        if (answer.status != 201) {
            std::fprintf(stderr, "murkhollow-server-load: registering failed with %d\n", answer.status);
            return 1;
        }
    }

    // Guards the four tallies below while the clients run.
    std::mutex mutex;
    std::vector<double> latencies;
    std::map<int, int> statuses;
    std::map<std::string, int> errors;  // what the refusals said
    std::set<std::pair<int, int>> answered;  // (client, take) with 201
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings.seconds));
    std::vector<std::thread> clients;
    for (int c = 0; c < settings.clients; ++c) {
        // The client number is captured by value because the loop variable moves on; the rest is
        // by reference, which holds because main joins every thread before those variables go
        // away.
        clients.emplace_back([&, c] {
            nlohmann::json body = harness::SubmissionOf(run, 0, version);
            // Each client has one request in flight at a time. The deadline is checked only before
            // sending, so a late request still finishes and is counted.
            for (int take = 0; Clock::now() < deadline; ++take) {
                // The final check parses this first line back, so both formats must change
                // together: take 3 of client 7 starts with "# take 3 of Load7".
                body["input"] = fmt::format("# take {} of Load{}\n", take, c) + run.input;
                const auto sent = Clock::now();
                const harness::Answer answer = harness::HttpPost(server->Url(), "/v1/scores", body.dump(), tokens[static_cast<std::size_t>(c)]);
                // Measured before taking the lock, so waiting for other clients' bookkeeping does
                // not count as answer time.
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                std::lock_guard lock(mutex);
                ++statuses[answer.status];
                // The object test comes first because value() throws on any other kind of JSON.
                if (answer.status != 201 && answer.body.is_object()) ++errors[answer.body.value("error", "")];
                if (answer.status == 201) {
                    latencies.push_back(ms);
                    answered.insert({c, take});
                }
            }
        });
    }
    for (auto& t : clients) t.join();
    // Taken after the joins, so the rate divides by the time really used, including answers that
    // came after the deadline.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    server.reset();  // SIGTERM: the server stops; the database keeps what it committed

    std::unique_ptr<server::SqlConnection> db;
    server::OpenDatabase(url, db);
    std::set<std::pair<int, int>> stored;
    for (const auto& row : db->Query("SELECT input FROM scores", {})) {
        int take = -1, client = -1;
        // Both numbers must parse for a row to count.
        if (std::sscanf(server::AsText(row[0]).c_str(), "# take %d of Load%d", &take, &client) == 2) stored.insert({client, take});
    }
    // The check goes one way: a stored row whose client got no 201 is not an error, so stored may
    // exceed answered.
    int lost = 0;
    for (const auto& key : answered) lost += stored.count(key) ? 0 : 1;

    std::printf("murkhollow-server-load: %s, %d clients, %.1f s, %u processors\n", settings.db.c_str(), settings.clients,
                elapsed, std::thread::hardware_concurrency());
    std::printf("  verified (201): %zu, %.1f per second\n", answered.size(), static_cast<double>(answered.size()) / elapsed);
    for (const auto& [status, count] : statuses) std::printf("  status %d: %d\n", status, count);
    for (const auto& [error, count] : errors) std::printf("    %d x %s\n", count, error.c_str());
    std::printf("  answer time of a 201: p50 %.0f ms, p99 %.0f ms, max %.0f ms\n", Percentile(latencies, 0.5),
                Percentile(latencies, 0.99), Percentile(latencies, 1.0));
    std::printf("  rows stored: %zu; answered 201 but not stored: %d\n", stored.size(), lost);
    // The connection closes before its cluster stops and before the folder holding the SQLite file
    // is removed.
    db.reset();
    cluster.reset();
    std::error_code ignored;
    // The error code overload keeps a failed cleanup from throwing and replacing the result.
    fs::remove_all(folder, ignored);
    // Refused submissions are printed but do not fail the run; only a lost 201 does.
    return lost == 0 ? 0 : 1;
}
