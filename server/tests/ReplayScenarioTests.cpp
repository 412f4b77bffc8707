// Whole games of the real program against a real murkhollow-server, on SQLite and on
// PostgreSQL: two players on two data folders play autoplay games and a third run's
// leaderboard screen lists both with their reports' best scores; forged submissions of a real
// recorded game are refused and never listed; a game over while the server is down is sent at
// the next start, once.
#include "TestSupport.h"

#include "server/harness/Processes.h"
#include "services/gameservices/OnlineFiles.h"
#include "tests/support/Files.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <fstream>
#include <regex>

namespace murk::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using harness::Answer;
using nlohmann::json;

// A finished game process together with its standard output read as JSON. If the output was not
// JSON, report holds a discarded value, so check process.status before reading fields from it.
struct GameRun {
    harness::Finished process;
    json report;
};

// The game, headless, as a player with the online leaderboard.
GameRun PlayOnline(const std::string& server, const fs::path& data, const std::string& player,
                   std::vector<std::string> extra) {
    // The dash after --report sends the report to standard output, so out can be parsed whole,
    // while the log lines the tests search for come from err. The data folder carries the token
    // and the queue from one run to the next: two runs with the same folder act as the same
    // installation.
    std::vector<std::string> args = {MURK_BINARY, "--headless", "--data-dir", data.string(), "--assets",
                                     MURK_SOURCE_ASSETS, "--player", player, "--no-analytics", "--leaderboard-server",
                                     server, "--report", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    GameRun run;
    // --autoplay plays as the random presser, whose games end within seconds.
    run.process = harness::RunToEnd(args, {"SDL_AUDIODRIVER=dummy", "MURK_AUTOPLAY_KIND=random"});
    // The last argument turns parse exceptions off. A game that crashed before printing its report
    // then fails the caller's status check, which shows its log, instead of ending the test in a
    // parse error.
    run.report = json::parse(run.process.out, nullptr, false);
    return run;
}

// The tests count these lines to learn what the game did with the server. A line counts once
// however often it holds the needle, and the lines keep the order of the log.
std::vector<std::string> LinesWith(const std::string& log, const std::string& needle) {
    std::vector<std::string> found;
    for (const std::string& line : Lines(log))
        if (line.find(needle) != std::string::npos) found.push_back(line);
    return found;
}

// Gives each test, on each database, its own folder, database and running server. The members are
// destroyed in reverse order, so the server object goes before the database and the folder it
// works on; keep that order when adding members.
class ReplayScenario : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_db = MakeDatabase(GetParam(), m_folder);
        MURK_REQUIRE_DATABASE(m_db, GetParam());
        m_server = std::make_unique<harness::ServerProcess>(Paths(), m_db.url, m_folder / "server");
        // Submissions made by the tests must carry the version the server replays, so it is asked
        // from the running server rather than written here. An answer without a version becomes an
        // empty string and stops the test at the assert.
        m_version = harness::HttpGet(m_server->Url(), "/v1/version").body.value("version", "");
        ASSERT_FALSE(m_version.empty());
    }

    TempFolder m_folder;
    TestDatabase m_db;
    std::unique_ptr<harness::ServerProcess> m_server;
    std::string m_version;
};

// Every finished game must be verified by the server's own replay, so the report's high score, the
// game's log and the board all have to agree.
TEST_P(ReplayScenario, TwoPlayersGamesAreVerifiedAndAThirdRunsScreenListsBothWithTheirBests) {
    // The name also names the player's data folder, so the two players share neither token nor
    // queue. Fixed seeds start the same two games on both databases.
    const struct {
        const char* name;
        const char* seed;
    } players[] = {{"Mira", "11"}, {"Rook", "23"}};
    std::map<std::string, std::int64_t> bests;
    for (const auto& p : players) {
        const GameRun run = PlayOnline(m_server->Url(), m_folder.Path() / p.name, p.name,
                                       {"--autoplay", "--seed", p.seed, "--quit-after", "150"});
        ASSERT_EQ(run.process.status, 0) << run.process.err.substr(0, 3000);
        bests[p.name] = run.report.at("highscore").get<std::int64_t>();
        // Counts the games that ended. The last one may still be running when the program quits
        // and is then not submitted: with two games over and one running, two verified lines are
        // expected.
        int over = 0;
        for (const auto& game : run.report.at("games")) over += game.at("over").get<bool>() ? 1 : 0;
        ASSERT_GE(over, 1) << "the bot finished no game";
        // Equality matters in both directions: fewer lines would mean a game that was lost or not
        // verified, more would mean one sent twice.
        EXPECT_EQ(LinesWith(run.process.err, "Leaderboard server: score verified").size(), static_cast<std::size_t>(over))
            << run.process.err.substr(0, 3000);
        EXPECT_TRUE(LinesWith(run.process.err, "refused").empty()) << run.process.err.substr(0, 3000);
        // The token is kept for the player alone and never written to the log.
        const fs::path tokenFile = m_folder.Path() / p.name / "leaderboard-server.json";
        struct stat info {};
        ASSERT_EQ(stat(tokenFile.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // This folder has known one server and one player, so the first entry is the token in use.
        // A missing field throws here, which fails the test rather than searching the logs for an
        // empty text.
        const std::string token = json::parse(ReadFile(tokenFile)).at("tokens").at(0).at("token");
        EXPECT_EQ(run.process.err.find(token), std::string::npos);
        EXPECT_EQ(m_server->Log().find(token), std::string::npos);
        // Verified games must have left the queue. is_empty throws when the folder does not exist,
        // so this also requires that the game made it.
        EXPECT_TRUE(fs::is_empty(m_folder.Path() / p.name / "leaderboard-pending"));
    }

    // A one-line input script: at 1.0 the leaderboard button is tapped, and the run goes on to 3
    // so that the board can arrive before the program quits.
    const fs::path tap = m_folder.Path() / "tap.txt";
    std::ofstream(tap) << "1.0 tap LeaderboardButton\n";
    // Wren runs without --autoplay and finishes no game, which is why the expected line ends in
    // "own best: none" and the board holds two entries, not three.
    const GameRun third = PlayOnline(m_server->Url(), m_folder.Path() / "Wren", "Wren",
                                     {"--seed", "5", "--input", tap.string(), "--quit-after", "3"});
    ASSERT_EQ(third.process.status, 0) << third.process.err;
    const auto shown = LinesWith(third.process.err, "Game services: the screen shows ");
    ASSERT_EQ(shown.size(), 1u) << third.process.err;
    // Ranked by score, equal scores by who reached them first: Mira played first.
    const bool miraFirst = bests["Mira"] >= bests["Rook"];
    // The expected order is worked out from the reports, because the scores depend on how the
    // games went. With Mira at 40 and Rook at 40 the comparison still puts Mira first, as the tie
    // rule asks.
    const std::string first = miraFirst ? "Mira" : "Rook", second = miraFirst ? "Rook" : "Mira";
    EXPECT_THAT(shown[0], HasSubstr(fmt::format("World leaderboard: [1 {} {}; 2 {} {}], own best: none", first,
                                                bests[first], second, bests[second])));

    // Asks for one player directly, apart from the list the screen showed. The default of -1 keeps
    // an answer without a score from passing as a score of zero.
    const Answer own = harness::HttpGet(m_server->Url(), "/v1/leaderboards/murkhollow-global/players/Rook");
    EXPECT_EQ(own.body.value("score", -1), bests["Rook"]);
}

// One way to falsify a submission: change edits an honest body in place, and the server must
// answer with exactly this status and an error that contains this text.
struct Forgery {
    const char* name;
    std::function<void(json&)> change;
    int status;
    std::string error;
};

// Adds nothing to the fixture; it gives the forgery test a suite of its own, which needs its own
// instantiation at the end of the file.
class ForgedSubmission : public ReplayScenario {};

TEST_P(ForgedSubmission, IsRefusedAndNeverListedWhileTheHonestOneIs) {
    // One recording serves all the forgeries and the honest submission, so the change made to the
    // body is the one thing that can explain a refusal. The seed 31 returns in the expected error
    // texts below.
    const harness::RecordedRun run = harness::RecordAutoplay(Paths(), 31, 150, m_folder / "recorded");
    ASSERT_FALSE(run.over.empty());
    ASSERT_TRUE(run.over[0]) << "the first game of the recording ended";
    const std::string token =
        harness::HttpPost(m_server->Url(), "/v1/players", json{{"name", "Mira"}}.dump()).body.value("token", "");
    const std::int64_t score = run.scores[0];

    // 422 is expected where the recording or its replay contradicts the claim, 409 where the game
    // was played on another version than the server's.
    const Forgery forgeries[] = {
        {"score raised by one", [](json& b) { b["score"] = b["score"].get<std::int64_t>() + 1; }, 422,
         fmt::format("the replay ends that game with {}, not {}", score, score + 1)},
        {"input cut short",
         [](json& b) {
             // The head and the end line stay; of the events only the first three are kept, so
             // the first game loses the presses that ended it.
             std::vector<std::string> head, events;
             std::string end;
             // Sorts the lines by their first character. One that starts with a digit and holds "
             // end" is the end line, such as "12.3400 end"; other lines that start with a digit
             // are events; everything else, such as "seed 31", belongs to the head.
             for (const std::string& line : Lines(b["input"].get<std::string>())) {
                 if (line.find(" end") != std::string::npos && !line.empty() && std::isdigit(line[0])) end = line;
                 else if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) events.push_back(line);
                 else head.push_back(line);
             }
             // The parts go back in the order a recording has them: head, events, end. The end
             // line must stay, or the refusal would be for a missing end and not for the replay's
             // outcome. A recording with fewer than three events keeps those it has.
             std::string cut;
             for (const std::string& line : head) cut += line + "\n";
             for (std::size_t i = 0; i < std::min<std::size_t>(3, events.size()); ++i) cut += events[i] + "\n";
             b["input"] = cut + end + "\n";
         },
         422, "the replay"},
        {"another seed, in the recording too",
         [](json& b) {
             // Both places change together, so the check of the seed against the recording passes
             // and the game is really replayed with 32; it must then fail on the score. The line
             // breaks in the pattern match the whole line, so "seed 31" is not found inside "seed
             // 310".
             const std::uint64_t seed = b["seed"].get<std::uint64_t>();
             b["seed"] = seed + 1;
             b["input"] = std::regex_replace(b["input"].get<std::string>(), std::regex(fmt::format("\nseed {}\n", seed)),
                                             fmt::format("\nseed {}\n", seed + 1));
         },
         422, "the replay ends that game with"},
        {"another seed than the recording's", [](json& b) { b["seed"] = b["seed"].get<std::uint64_t>() + 1; }, 422,
         "the recording's seed is 31, not 32"},
        {"another version", [](json& b) { b["version"] = "0.0.0+data.0000000000000000"; }, 409,
         "the game was played on 0.0.0+data.0000000000000000"},
    };
    for (const Forgery& forgery : forgeries) {
        // The body is built anew for every forgery, so the changes do not add up and each refusal
        // has a single cause.
        json body = harness::SubmissionOf(run, 0, m_version);
        forgery.change(body);
        const Answer answer = harness::HttpPost(m_server->Url(), "/v1/scores", body.dump(), token);
        EXPECT_EQ(answer.status, forgery.status) << forgery.name << ": " << answer.body;
        EXPECT_THAT(answer.body.value("error", ""), HasSubstr(forgery.error)) << forgery.name;
    }
    // Read before the honest score is sent: afterwards the board would have an entry and could not
    // show that the forgeries left none.
    EXPECT_TRUE(harness::HttpGet(m_server->Url(), "/v1/leaderboards/murkhollow-global").body["entries"].empty());

    const Answer honest = harness::HttpPost(m_server->Url(), "/v1/scores", harness::SubmissionOf(run, 0, m_version).dump(), token);
    EXPECT_EQ(honest.status, 201) << honest.body;
    const json entries = harness::HttpGet(m_server->Url(), "/v1/leaderboards/murkhollow-global").body["entries"];
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["player"], "Mira");
    EXPECT_EQ(entries[0]["score"], score);
}

// Three runs share one data folder: the first fills the queue with no server, the second empties
// it, and the third must find nothing left to send.
TEST_P(ReplayScenario, AGameOverWhileTheServerIsDownIsSentAtTheNextStartAndOnlyOnce) {
    // Kept before the stop and used for all three runs, so the restarted server has to listen on
    // the same address again. The token and the queue also belong to this address.
    const std::string url = m_server->Url();
    m_server->Kill(SIGTERM);
    const fs::path data = m_folder.Path() / "Mira";
    const GameRun offline = PlayOnline(url, data, "Mira", {"--autoplay", "--seed", "11", "--quit-after", "150"});
    ASSERT_EQ(offline.process.status, 0) << offline.process.err.substr(0, 3000);
    // The number of queued files is the number of verifications expected later. Counting them
    // here, before the restart, keeps the expectation independent of the run that sends them.
    const std::size_t waiting = std::distance(fs::directory_iterator(data / "leaderboard-pending"), fs::directory_iterator());
    ASSERT_GE(waiting, 1u) << "the finished games wait in the data folder";

    m_server->Restart();
    // Without --autoplay this short run finishes no game of its own, so every verified line in its
    // log comes from the queue.
    const GameRun online = PlayOnline(url, data, "Mira", {"--seed", "1", "--quit-after", "1"});
    ASSERT_EQ(online.process.status, 0) << online.process.err;
    EXPECT_EQ(LinesWith(online.process.err, "Leaderboard server: score verified").size(), waiting) << online.process.err;
    EXPECT_TRUE(fs::is_empty(data / "leaderboard-pending"));
    const Answer own = harness::HttpGet(url, "/v1/leaderboards/murkhollow-global/players/Mira");
    EXPECT_EQ(own.body.value("score", -1), offline.report.at("highscore").get<std::int64_t>());

    const GameRun again = PlayOnline(url, data, "Mira", {"--seed", "1", "--quit-after", "1"});
    EXPECT_TRUE(LinesWith(again.process.err, "Leaderboard server: score").empty()) << "nothing is sent twice";
}

TEST(OnlineGame, ClosesInBoundedTimeWhenTheServerNeverAnswersKeepsTheGameQueuedAndShowsTheLocalBoard) {
    TempFolder folder;
    // A port that takes connections and never answers: listening, never accepting.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which lets the system pick a free one. getsockname
    // reads it back, so it has to follow bind and come before the URL is built.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The system completes connections for a listening socket by itself, up to the backlog. The
    // game therefore connects at once and then waits for an answer, which is a different case from
    // a refused connection.
    ASSERT_EQ(listen(silent, 16), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = fmt::format("http://127.0.0.1:{}", ntohs(address.sin_port));
    const fs::path data = folder.Path() / "Mira";
    std::string error;
    // Registered before, so the game goes straight to sending its scores.
    ASSERT_TRUE(services::OnlineFiles(data).KeepToken(url, "Mira", std::string(24, 'a') + "." + std::string(64, 'b'), error));

    // Measures the whole process from start to exit, including any wait for the server while
    // closing. A steady clock is not moved when the system time is set.
    const auto started = std::chrono::steady_clock::now();
    const GameRun run = PlayOnline(url, data, "Mira", {"--autoplay", "--seed", "11", "--quit-after", "150"});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The socket must stay open until the game has ended. Closed earlier, it would make
    // connections fail at once, and the long wait would no longer be tested.
    close(silent);
    ASSERT_EQ(run.process.status, 0) << run.process.err.substr(0, 3000);
    EXPECT_LT(seconds, 30.0) << "the game waited for a server that never answers";
    EXPECT_FALSE(fs::is_empty(data / "leaderboard-pending")) << "the unsent games wait for the next start";
    // A new best opens the screen by itself: it shows the local board, and says so.
    const auto shown = LinesWith(run.process.err, "Game services: the screen shows ");
    ASSERT_FALSE(shown.empty()) << run.process.err.substr(0, 3000);
    // The expected text stops before the score, so any local best passes, but the first place must
    // be Mira's and the heading must name the unreachable server.
    for (const std::string& line : shown) EXPECT_THAT(line, HasSubstr("shows Local scores: server unreachable: [1 Mira "));
}

// A parameterized suite runs only where it is instantiated, and a derived fixture does not inherit
// this, hence one line for each suite.
INSTANTIATE_TEST_SUITE_P(Databases, ReplayScenario, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);
INSTANTIATE_TEST_SUITE_P(Databases, ForgedSubmission, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
}  // namespace murk::testing
