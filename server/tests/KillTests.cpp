// The server killed (SIGKILL) at random moments while clients register and submit real
// replays, and started again: every 201 it sent, a player or a score, is in the database
// afterwards, on SQLite and on PostgreSQL. Clients retry what got no answer, as the game does.
#include "TestSupport.h"

#include "server/ScoreStore.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <signal.h>

#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace murk::testing {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

class KillTest : public ::testing::TestWithParam<Backend> {};

TEST_P(KillTest, EveryAnswered201IsInTheDatabaseAfterKillsAtRandomMoments) {
    TempFolder folder;
    TestDatabase db = MakeDatabase(GetParam(), folder);
    MURK_REQUIRE_DATABASE(db, GetParam());
    const harness::RecordedRun run = harness::RecordAutoplay(Paths(), 31, 150, folder / "recorded");
    ASSERT_TRUE(run.over.at(0));
    harness::ServerProcess server(Paths(), db.url, folder / "server", {"--workers", "4", "--rate", "100000", "--burst", "1000"});
    const std::string url = server.Url();
    const std::string version = harness::HttpGet(url, "/v1/version").body.value("version", "");

    constexpr int Clients = 8, TakesPerClient = 6;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    std::mutex mutex;
    std::set<std::string> players;                  // registered with a 201
    std::set<std::pair<std::string, int>> scores;  // (player, take) answered 201
    std::atomic<bool> killing{true};

    std::vector<std::thread> clients;
    for (int c = 0; c < Clients; ++c) {
        clients.emplace_back([&, c] {
            const std::string name = fmt::format("Player{}", c);
            std::string token;
            while (token.empty() && Clock::now() < deadline) {
                const harness::Answer answer = harness::HttpPost(url, "/v1/players", json{{"name", name}}.dump());
                if (answer.status == 201) {
                    token = answer.body.value("token", "");
                    std::lock_guard lock(mutex);
                    players.insert(name);
                } else if (answer.status == 409) {
                    // Registered by an attempt whose answer was lost in a kill: the token is gone
                    // with it, as a game would find; this client stops here.
                    return;
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                }
            }
            for (int take = 0; take < TakesPerClient && !token.empty(); ++take) {
                json body = harness::SubmissionOf(run, 0, version);
                // A comment makes each take its own replay, one row each; the game is the same.
                body["input"] = fmt::format("# take {} of {}\n", take, name) + run.input;
                while (Clock::now() < deadline) {
                    const harness::Answer answer = harness::HttpPost(url, "/v1/scores", body.dump(), token);
                    if (answer.status == 201) {
                        std::lock_guard lock(mutex);
                        scores.insert({name, take});
                        break;
                    }
                    ASSERT_TRUE(answer.status == 0 || answer.status == 503) << answer.status << " " << answer.body;
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                }
            }
        });
    }
    std::mt19937 random(static_cast<unsigned>(Clock::now().time_since_epoch().count()));
    int kills = 0;
    std::thread killer([&] {
        while (killing.load() && kills < 4) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 700)(random)));
            if (!killing.load()) break;
            server.Kill(SIGKILL);
            ++kills;
            server.Restart();
        }
    });
    for (auto& t : clients) t.join();
    killing.store(false);
    killer.join();
    server.Kill(SIGTERM);

    EXPECT_GE(kills, 1);
    EXPECT_FALSE(scores.empty());
    auto pool = PoolFor(db.url, 1);
    auto connection = pool->Borrow();
    std::set<std::string> storedPlayers;
    for (const auto& row : connection->Query("SELECT name FROM players")) storedPlayers.insert(server::AsText(row[0]));
    for (const std::string& name : players) EXPECT_TRUE(storedPlayers.count(name)) << name << " was answered 201";
    std::set<std::pair<std::string, int>> stored;
    for (const auto& row : connection->Query("SELECT p.name, s.input FROM scores s JOIN players p ON p.id = s.player_id")) {
        int take = -1;
        char owner[64] = {};
        if (std::sscanf(server::AsText(row[1]).c_str(), "# take %d of %63s", &take, owner) == 2) stored.insert({owner, take});
    }
    for (const auto& [name, take] : scores) EXPECT_TRUE(stored.count({name, take})) << name << " take " << take << " was answered 201";
    RecordProperty("kills", kills);
    RecordProperty("answered", static_cast<int>(scores.size()));
}

INSTANTIATE_TEST_SUITE_P(Databases, KillTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
}  // namespace murk::testing
