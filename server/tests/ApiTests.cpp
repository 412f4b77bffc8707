// The HTTP API's rules over real HTTP on loopback, with a replayer that answers what each case
// needs: every refusal's status and JSON error, the order of the checks (a bad token never
// reaches a replay), the body limit, the rate limit, the busy answer, and the board's reads.
#include "TestSupport.h"

#include "server/HttpFront.h"
#include "server/LeaderboardApi.h"
#include "server/ScoreStore.h"
#include "server/ServerLog.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace murk::testing {
namespace {

using ::testing::HasSubstr;
using harness::Answer;
using nlohmann::json;

// The fixture's server is given this text and submissions carry it too. The AnotherVersion case
// spells it out again in its expected message, so the two must change together.
constexpr const char* Version = "murkhollow 9.9.9 data 0123abcd";

// Stands in for the real replay, so a test decides the outcome without running a game. Left alone
// it confirms whatever score was claimed. Replay runs on a server thread while the test's thread
// waits, which is why the handshake needs a mutex and a condition variable.
class ScriptedReplayer final : public server::IReplayer {
public:
    server::ReplayResult Replay(const server::Submission& submission) override {
        // Counted before the hold, so a replay still in progress already shows in `calls`.
        ++calls;
        if (hold) {
            std::unique_lock lock(mutex);
            // Tells WaitHeld that a request has arrived, then sleeps until Release. Both
            // directions share one condition variable, so each side notifies all and waits on its
            // own predicate.
            held = true;
            changed.notify_all();
            changed.wait(lock, [this] { return !hold; });
        }
        server::ReplayResult result = answer;
        // Echo replaces just the score of an Ended answer. With it off, a scripted 15 stands
        // against a claimed 17 and the submission is refused.
        if (result.kind == server::ReplayResult::Kind::Ended && echo) result.score = submission.score;
        return result;
    }
    void Release() {
        std::lock_guard lock(mutex);
        hold = false;
        changed.notify_all();
    }
    // Returns once a replay is inside the hold. `held` is not reset, so this serves one hold for
    // each replayer.
    void WaitHeld() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return held; });
    }

    server::ReplayResult answer{server::ReplayResult::Kind::Ended, 0, ""};
    bool echo = true;  // Ended with the claimed score
    std::atomic<int> calls{0};
    // Set it before sending the request that should be held; Release clears it.
    bool hold = false;
    bool held = false;
    std::mutex mutex;
    std::condition_variable changed;
};

// Runs the whole server inside the test process, from database to HTTP front, with only the
// replayer scripted. A test that needs other limits calls Stop and then Start with its own
// numbers, and TearDown stops whichever server is up.
class ApiTest : public ::testing::Test {
protected:
    // The defaults are a rate of 30 a minute with a burst of 10, and 4 workers with a queue of 8,
    // roomy enough that ordinary cases meet neither limit.
    void SetUp() override { Start(30, 10, 4, 8); }
    void TearDown() override { Stop(); }

    void Start(double perMinute, double burst, int workers, int queue) {
        server::SetLogQuiet(true);
        // The folder lasts for the whole test, so a second Start opens the same database file and
        // runs Migrate on it again.
        m_pool = PoolFor("sqlite:" + (m_folder / "scores.sqlite"));
        m_store = std::make_unique<server::ScoreStore>(*m_pool);
        m_store->Migrate();
        m_gate = std::make_unique<server::ReplayGate>(workers, queue, std::chrono::milliseconds(200));
        m_limiter = std::make_unique<server::RateLimiter>(perMinute, burst);
        m_api = std::make_unique<server::LeaderboardApi>(*m_store, m_replayer, *m_gate, *m_limiter, Version);
        m_front = std::make_unique<server::HttpFront>(*m_api, server::HttpSettings{});
        // Port 0 takes any free port, so test processes running side by side do not collide. The
        // port returned goes into the URL.
        const int port = m_front->Bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        m_url = fmt::format("http://127.0.0.1:{}", port);
        // Serve occupies its thread until Stop. The wait after it keeps the first request from
        // arriving before the server accepts connections.
        m_serving = std::thread([this] { m_front->Serve(); });
        while (!m_front->Serving()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        // The front is stopped first so that Serve returns and the join can finish. The two checks
        // cover a Start that gave up early, before there was a front or a thread.
        if (m_front) m_front->Stop();
        if (m_serving.joinable()) m_serving.join();
        server::SetLogQuiet(false);
    }

    // Returns a value, so it can use EXPECT but not ASSERT: after a failure the test goes on with
    // an empty token.
    std::string Register(const std::string& name) {
        const Answer answer = harness::HttpPost(m_url, "/v1/players", json{{"name", name}}.dump());
        EXPECT_EQ(answer.status, 201) << answer.body;
        return answer.body.value("token", "");
    }

    // A submission the server accepts as it stands; each case changes the one thing it is about.
    // The input only has to pass the server's checks, since the scripted replayer does not read
    // it.
    static json Submission(std::int64_t score = 17) {
        return {{"leaderboard", "global"}, {"version", Version}, {"seed", 12345},
                {"start", {{"HighScore", 0}, {"Coins", 0}}}, {"input", "0.5 down left\n# end 3.0\n"},
                {"game", 0}, {"score", score}};
    }

    // Members are destroyed in reverse order, so the front goes before the API it serves, the API
    // before the store, gate and limiter it refers to, and the database folder last.
    TempFolder m_folder;
    ScriptedReplayer m_replayer;
    std::unique_ptr<server::ConnectionPool> m_pool;
    std::unique_ptr<server::ScoreStore> m_store;
    std::unique_ptr<server::ReplayGate> m_gate;
    std::unique_ptr<server::RateLimiter> m_limiter;
    std::unique_ptr<server::LeaderboardApi> m_api;
    std::unique_ptr<server::HttpFront> m_front;
    std::thread m_serving;
    std::string m_url;
};

TEST_F(ApiTest, ARegisteredPlayersVerifiedScoreIsRankedAndListed) {
    const std::string mira = Register("Mira"), rook = Register("Rook");
    EXPECT_EQ(harness::HttpGet(m_url, "/v1/version").body, json({{"version", Version}}));

    Answer answer = harness::HttpPost(m_url, "/v1/scores", Submission(17).dump(), mira);
    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.body, json({{"verified", true}, {"rank", 1}, {"best", 17}}));
    json better = Submission(40);
    // The input changes with the score, so this is not the same replay handed in by a second
    // player.
    better["input"] = "1.0 down right\n";
    answer = harness::HttpPost(m_url, "/v1/scores", better.dump(), rook);
    // Rook's 40 beats Mira's 17, so Rook enters at rank 1 and Mira moves to 2, which the board and
    // her own entry must both show.
    EXPECT_EQ(answer.body, json({{"verified", true}, {"rank", 1}, {"best", 40}}));

    const Answer board = harness::HttpGet(m_url, "/v1/leaderboards/global?limit=10");
    ASSERT_EQ(board.status, 200);
    ASSERT_EQ(board.body["entries"].size(), 2u);
    EXPECT_EQ(board.body["entries"][0]["player"], "Rook");
    EXPECT_EQ(board.body["entries"][1]["rank"], 2);
    EXPECT_EQ(board.body["entries"][1]["score"], 17);
    // The time differs on every run, so only its shape is checked: UTC with exactly three decimals
    // of a second.
    EXPECT_THAT(board.body["entries"][1]["achieved_at"].get<std::string>(), ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[.][0-9]{3}Z"));
    EXPECT_EQ(harness::HttpGet(m_url, "/v1/leaderboards/global?limit=1").body["entries"].size(), 1u);

    const Answer own = harness::HttpGet(m_url, "/v1/leaderboards/global/players/Mira");
    EXPECT_EQ(own.status, 200);
    EXPECT_EQ(own.body["rank"], 2);
    EXPECT_EQ(own.body["score"], 17);
}

// One way to spoil a good submission, and the answer it must get. The name is also the test's name
// in gtest, so it may hold only letters and digits, and the test body picks the replayer's script
// by it.
struct Refusal {
    const char* name;
    std::function<void(json&, std::string& token)> change;
    int status;
    const char* error;
    bool replays;  // whether the refusal comes from the replay
};

class ApiRefusalTest : public ApiTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ApiRefusalTest, IsAnsweredWithItsStatusAndKeepsNothing) {
    const Refusal& refusal = GetParam();
    // Registering first makes the token valid, so a 401 can only come from what the case does to
    // it.
    std::string token = Register("Mira");
    json body = Submission(17);
    refusal.change(body, token);
    // `change` reaches only the body and the token, so the two cases that depend on the replay's
    // outcome are recognised by name. Renaming either one means changing it here too.
    if (std::string(refusal.name) == "ReplayEndsWithAnotherScore") {
        m_replayer.echo = false;
        m_replayer.answer = {server::ReplayResult::Kind::Ended, 15, ""};
    }
    if (std::string(refusal.name) == "ReplayStopsBeforeTheGameEnds") m_replayer.answer = {server::ReplayResult::Kind::NotEnded, 0, ""};
    // The NotJson case replaces the body with a string, which is sent as it is. dump() would quote
    // it and turn the broken text into valid JSON.
    const std::string sent = body.is_string() ? body.get<std::string>() : body.dump();
    const Answer answer = harness::HttpPost(m_url, "/v1/scores", sent, token);
    EXPECT_EQ(answer.status, refusal.status) << answer.body;
    ASSERT_TRUE(answer.body.is_object()) << "every error is a JSON object";
    EXPECT_THAT(answer.body.value("error", ""), HasSubstr(refusal.error));
    // Checks both directions: a refusal by an earlier check must cost no replay, and a refusal by
    // the replay must really have run one.
    EXPECT_EQ(m_replayer.calls.load() > 0, refusal.replays);
    // Looks in the store as well as on the board, so a refused score that was kept but not listed
    // would still be caught.
    EXPECT_TRUE(m_store->AllScores().empty());
    EXPECT_TRUE(harness::HttpGet(m_url, "/v1/leaderboards/global").body["entries"].empty());
}

// Builds a `change` that overwrites one field. Key and value are captured by value because the
// function is called long after Set has returned.
const auto Set = [](const char* key, json value) {
    return [key, value](json& body, std::string&) { body[key] = value; };
};

// UnknownToken has a well-formed shape, 24 + 1 + 64 = 89 characters, so it fails on lookup and not
// on format. AnotherPlayersSecret keeps the first 25 characters of Mira's real token and puts 64
// zeros after them. The large input alone is 1048576 + 10 = 1048586 characters, over the limit
// before the rest of the JSON is counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApiRefusalTest,
    ::testing::Values(
        Refusal{"NoToken", [](json&, std::string& t) { t.clear(); }, 401, "needs the player's token", false},
        Refusal{"MalformedToken", [](json&, std::string& t) { t = "not-a-token"; }, 401, "not one this server gave out", false},
        Refusal{"UnknownToken", [](json&, std::string& t) { t = std::string(24, 'a') + "." + std::string(64, 'b'); }, 401, "not one this server gave out", false},
        Refusal{"AnotherPlayersSecret", [](json&, std::string& t) { t = t.substr(0, 25) + std::string(64, '0'); }, 401, "not one this server gave out", false},
        Refusal{"NotJson", [](json& b, std::string&) { b = "{\"leaderboard\": "; }, 400, "not JSON", false},
        Refusal{"NoSeed", [](json& b, std::string&) { b.erase("seed"); }, 400, "\"seed\" is missing", false},
        Refusal{"NegativeSeed", Set("seed", -1), 400, "\"seed\"", false},
        Refusal{"TextScore", Set("score", "17"), 400, "\"score\" must be a whole number", false},
        Refusal{"NegativeGame", Set("game", -1), 400, "\"game\" must be from 0", false},
        Refusal{"UnknownStartKey", Set("start", json{{"IsAudioMuted", 1}}), 400, "only HighScore and Coins", false},
        Refusal{"BadLeaderboardId", Set("leaderboard", "../x"), 400, "\"leaderboard\"", false},
        Refusal{"AnotherVersion", Set("version", "murkhollow 0.0.1 data ffff"), 409, "this server verifies murkhollow 9.9.9 data 0123abcd, the game was played on murkhollow 0.0.1 data ffff", false},
        Refusal{"ReplayEndsWithAnotherScore", [](json&, std::string&) {}, 422, "the replay ends that game with 15, not 17", true},
        Refusal{"ReplayStopsBeforeTheGameEnds", [](json&, std::string&) {}, 422, "does not reach the end of game 0", true},
        Refusal{"BodyOverOneMebibyte", Set("input", std::string((1 << 20) + 10, '#')), 413, "larger than 1 MiB", false}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(ApiTest, NamesFollowTheirRulesAndAreTakenOnce) {
    // The last name has 24 letters, A to X, the longest allowed; the list of bad names below adds
    // a Y to make 25.
    for (const char* good : {"Mira", "a", "Rook_2.0-x", "Two Words", "ABCDEFGHIJKLMNOPQRSTUVWX"})
        EXPECT_EQ(harness::HttpPost(m_url, "/v1/players", json{{"name", good}}.dump()).status, 201) << good;
    // Besides length, these cover punctuation outside the allowed set, a control character,
    // letters beyond ASCII and a value that is not text.
    for (const json& bad : {json(""), json("ABCDEFGHIJKLMNOPQRSTUVWXY"), json("semi;colon"), json("quote'"), json("tab\t"),
                            json("\xc3\xa9t\xc3\xa9"), json(7)}) {
        const Answer answer = harness::HttpPost(m_url, "/v1/players", json{{"name", bad}}.dump());
        EXPECT_EQ(answer.status, 400) << bad;
        EXPECT_TRUE(answer.body.contains("error"));
    }
    // Mira was registered by the first loop, so this second attempt must conflict.
    const Answer taken = harness::HttpPost(m_url, "/v1/players", json{{"name", "Mira"}}.dump());
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.body.value("error", ""), "the name Mira is taken");
    const Answer token = harness::HttpPost(m_url, "/v1/players", json{{"name", "Long"}}.dump());
    EXPECT_GE(token.body.value("token", "").size(), 80u) << "a long random secret";
}

TEST_F(ApiTest, ThePlayerBoardAndOtherPathsAnswerTheirErrorsAsJson) {
    Register("Mira");
    // Mira is registered without a score, which sets the two 404 answers apart: an unknown player,
    // and a known one who is not on this board. The limits 0 and 101 sit just outside the accepted
    // range.
    const struct {
        const char* method;
        const char* path;
        int status;
        const char* error;
    } cases[] = {
        {"GET", "/v1/leaderboards/global/players/Nobody", 404, "there is no player called Nobody"},
        {"GET", "/v1/leaderboards/global/players/Mira", 404, "Mira has no score on global"},
        {"GET", "/v1/leaderboards/global?limit=0", 400, "limit must be from 1 to 100"},
        {"GET", "/v1/leaderboards/global?limit=101", 400, "limit must be from 1 to 100"},
        {"GET", "/v1/leaderboards/global?limit=ten", 400, "limit must be from 1 to 100"},
        {"GET", "/v1/elsewhere", 404, "there is nothing at /v1/elsewhere"},
        {"GET", "/v1/scores", 405, "/v1/scores takes POST, not GET"},
        {"POST", "/v1/version", 405, "/v1/version takes GET, not POST"},
    };
    // Messages are compared whole, so rewording an error in the server means changing the table.
    for (const auto& c : cases) {
        const Answer answer = std::string(c.method) == "GET" ? harness::HttpGet(m_url, c.path) : harness::HttpPost(m_url, c.path, "{}");
        EXPECT_EQ(answer.status, c.status) << c.path;
        EXPECT_EQ(answer.body.value("error", ""), c.error) << c.path;
    }
    // A name with a space travels percent-encoded.
    Register("Two Words");
    EXPECT_EQ(harness::HttpGet(m_url, "/v1/leaderboards/global/players/Two%20Words").body.value("error", ""),
              "Two Words has no score on global");
}

TEST_F(ApiTest, APlayerSubmittingTooOftenIsToldToWaitWithoutAReplay) {
    Stop();
    // A burst of 2 allows two submissions at once. At 1 a minute the next is earned only after
    // about 60 seconds, far longer than this test takes, so the third is refused.
    Start(/*perMinute=*/1, /*burst=*/2, 4, 8);
    const std::string token = Register("Mira");
    for (int i = 0; i < 2; ++i) {
        json body = Submission(10 + i);
        // Each submission gets its own input, 1.0 and then 2.0, so that both are separate replays.
        body["input"] = fmt::format("{}.0 down left\n", i + 1);
        EXPECT_EQ(harness::HttpPost(m_url, "/v1/scores", body.dump(), token).status, 201);
    }
    // Uses httplib directly because Answer keeps only status and body, and this case needs the
    // Retry-After header.
    httplib::Client client(m_url);
    const auto third = client.Post("/v1/scores", {{"Authorization", "Bearer " + token}}, Submission(12).dump(), "application/json");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->status, 429);
    EXPECT_THAT(third->body, HasSubstr("Mira submits too often"));
    EXPECT_GE(std::stoi(third->get_header_value("Retry-After")), 1);
    // Two calls for three submissions show that the third was refused before any replay.
    EXPECT_EQ(m_replayer.calls.load(), 2);
    // Another player is not held back by Mira's haste.
    EXPECT_EQ(harness::HttpPost(m_url, "/v1/scores", Submission(5).dump(), Register("Rook")).status, 201);
}

TEST_F(ApiTest, WhenEveryWorkerIsBusyAndNoneIsFreedInTimeTheAnswerIsBusy) {
    Stop();
    // One worker and no queue: a single held replay takes up all the capacity there is.
    Start(30, 10, /*workers=*/1, /*queue=*/0);
    const std::string mira = Register("Mira"), rook = Register("Rook");
    m_replayer.hold = true;
    Answer first;
    std::thread holding([&] { first = harness::HttpPost(m_url, "/v1/scores", Submission(17).dump(), mira); });
    // Without this wait Rook's request could reach the worker first, and then Rook would be the
    // one held.
    m_replayer.WaitHeld();
    const Answer busy = harness::HttpPost(m_url, "/v1/scores", Submission(17).dump(), rook);
    // These checks do not end the test on failure, so Release and join still run; leaving early
    // would destroy a joinable thread and abort the process.
    EXPECT_EQ(busy.status, 503);
    EXPECT_THAT(busy.body.value("error", ""), HasSubstr("busy"));
    m_replayer.Release();
    // `first` is written by the other thread and may be read only after this join.
    holding.join();
    EXPECT_EQ(first.status, 201);
    // The one row is Mira's: her held submission was completed and the busy answer stored nothing
    // for Rook.
    EXPECT_EQ(m_store->AllScores().size(), 1u);
}

}  // namespace
}  // namespace murk::testing
