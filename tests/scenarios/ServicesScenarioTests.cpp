// Whole games of the real program, headless, checked against what the online services leave in
// the data folder: the analytics lines (analytics/events.jsonl), the leaderboard rows
// (leaderboard.sqlite), and the leaderboard screen's and sign-in's lines in the log. The games
// are played by the autoplay bot or by input files; a recorded game is played back too.
#include "GameSettings.h"
#include "support/Files.h"
#include "support/Process.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>


#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using murk::testing::EnvironmentWith;
using murk::testing::ExitStatusWithin;
using murk::testing::Lines;
using murk::testing::Process;
using murk::testing::ReadFile;

// Long enough for the bot to finish a few games at any seed used here.
constexpr const char* GameSeconds = "150";
// The scenarios that need several finished games in that time play them with the random
// presser: the waves leave the bot a way through, so its games last minutes.
const std::vector<std::string> ShortGames = {"MURK_AUTOPLAY_KIND=random"};

// A data folder of its own for each run.
class Folder : public murk::testing::TempFolder {
public:
    Folder() : murk::testing::TempFolder("murk-services-scenario") {}
};

// Parameters keep their written order because `params` is a list of pairs, not an object. `line`
// is kept beside the parsed form so that two runs can be compared text for text.
struct Event {
    std::string name;
    nlohmann::json params;  // [[name, value], ...]
    std::string line;       // as written, without its time stamp

    // Gives the names in the order written, so comparing the result with one of the parameter
    // lists below checks order as well as presence.
    std::vector<std::string> ParamNames() const {
        std::vector<std::string> names;
        for (const auto& p : params) names.push_back(p.at(0).get<std::string>());
        return names;
    }
    // A missing parameter fails the test but does not stop it: -1 comes back, so the caller's own
    // comparison usually fails too. A value that is not a number makes the JSON library throw.
    std::int64_t Int(const std::string& param) const {
        for (const auto& p : params)
            if (p.at(0) == param) return p.at(1).get<std::int64_t>();
        ADD_FAILURE() << "no parameter " << param << " in " << line;
        return -1;
    }
};

// `report` stays a null JSON value when the game wrote none, and `at` on a null value throws. The
// tests therefore assert on `status` before they look into the report.
struct GameRun {
    int status = -1;
    std::string log;  // standard error
    nlohmann::json report;
    std::vector<Event> events;
    bool hasEventFile = false;

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const Event& e : events) names.push_back(e.name);
        return names;
    }
    // Lines of the log that contain `text`.
    std::vector<std::string> LogLines(const std::string& text) const {
        // Log order is kept, so element 0 of the result is the earliest match. The leaderboard
        // tests count on that when they compare times.
        std::vector<std::string> found;
        for (const std::string& line : Lines(log))
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }
};

// Reads the seconds between the brackets that begin a log line. In "[12.50] info: ..." the closing
// bracket is at index 6, so five characters from index 1 are taken and the result is 12.5.
double GameTimeOf(const std::string& logLine) {
    return std::stod(logLine.substr(1, logLine.find(']') - 1));
}

// Runs murkhollow headless in `data` (its data folder), without a shell, and gathers what it left.
// `environment` replaces or adds to this process's own (NAME=value).
GameRun Play(const fs::path& data, std::vector<std::string> args, std::vector<std::string> environment = {}) {
    const fs::path report = data / "report.json";
    const fs::path log = data / "stderr.txt";
    // The program and the fixed options go in front, so the caller's options follow them on the
    // command line. `args` is taken by value, which leaves the caller's list as it was.
    args.insert(args.begin(), {MURK_BINARY, "--headless", "--data-dir", data.string(), "--report", report.string()});

    GameRun run;
    Process game(args, EnvironmentWith(environment), log);
    // Far more than a run needs, even in a sanitizer build: only a game that never ends waits it out.
    run.status = ExitStatusWithin(game, std::chrono::minutes(10));
    // The files are read only after the wait for the exit status, since until the game has ended
    // they may be half written.
    run.log = ReadFile(log);
    if (fs::exists(report)) run.report = nlohmann::json::parse(ReadFile(report));

    const fs::path events = data / "analytics" / "events.jsonl";
    run.hasEventFile = fs::exists(events);
    // The group captures all that follows the time stamp, including the object's closing brace but
    // not its opening one. That is why an expected `Event::line` starts at "event" and ends in a
    // lone brace.
    const std::regex stamped(R"(\{"time": "\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z", (.*))");
    for (const std::string& line : Lines(ReadFile(events))) {
        std::smatch match;
        // A line with a wrong stamp is reported but still parsed and kept. Its `line` is then
        // empty, as a failed match has no groups.
        EXPECT_TRUE(std::regex_match(line, match, stamped)) << line;
        const nlohmann::json parsed = nlohmann::json::parse(line);
        run.events.push_back({parsed.at("event").get<std::string>(), parsed.at("params"), match[1].str()});
    }
    return run;
}

// Call this before Play, so that the game finds the file when it starts. The stream is a
// temporary: it is flushed and closed at the end of the statement, before any process can be
// started.
void WritePreferences(const fs::path& data, int highscore, int coins) {
    std::ofstream(data / "preferences.json") << R"({"HighScore": )" << highscore << R"(, "Coins": )" << coins << "}";
}

struct ScoreRow {
    std::string leaderboardId, player;
    std::int64_t score;
    std::string achievedAt;
};

// Returns the stored scores in rowid order, so that row i can be set against game i of the report.
// A missing database gives an empty list without a failure, which the sign-in test relies on when
// nothing was stored.
std::vector<ScoreRow> LeaderboardRows(const fs::path& data) {
    std::vector<ScoreRow> rows;
    const fs::path file = data / "leaderboard.sqlite";
    if (!fs::exists(file)) return rows;
    sqlite3* db = nullptr;
    // Opened read-only, so looking at the result can neither create the database nor change it.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file;
        // SQLite usually hands back a connection even when opening fails, and it has to be closed
        // all the same. Closing a null one does nothing.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* select = nullptr;
    const char* sql = "SELECT leaderboard_id, player, score, achieved_at FROM scores ORDER BY rowid";
    // If the statement cannot be prepared, `select` stays null: the loop is skipped, finalizing
    // null does nothing, and the caller gets no rows besides the recorded failure.
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &select, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (select && sqlite3_step(select) == SQLITE_ROW) {
        // SQLite's text pointer is valid only until the next step or the finalize, so each column
        // is copied into a string of its own.
        const auto text = [&](int column) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, column))); };
        rows.push_back({text(0), text(1), sqlite3_column_int64(select, 2), text(3)});
    }
    // The statement goes before the connection: sqlite3_close refuses to close while a statement
    // is still alive.
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// The analytics of one game, as a run's event list splits into games at each level start.
struct GameEvents {
    std::vector<Event> events;
    // A game is over once its last event is the posted score. One cut off by the end of the run
    // stops at an earlier event.
    bool Finished() const { return !events.empty() && events.back().name == "post_score"; }
};

// Each level start opens a new group and is itself the first event in it. For level_start,
// character_hit, not_spent_coins, post_score, level_start the result is one finished game of four
// events and one unfinished game of one.
std::vector<GameEvents> SplitIntoGames(const std::vector<Event>& events) {
    std::vector<GameEvents> games;
    for (const Event& e : events) {
        if (e.name == "level_start") games.emplace_back();
        if (e.name == "leaderboard_opened") continue;  // a menu moment, between games
        if (games.empty()) {
            ADD_FAILURE() << "an event before the first level start: " << e.line;
            continue;
        }
        games.back().events.push_back(e);
    }
    return games;
}

// These lists are compared whole with ParamNames, so a reordered, added or dropped parameter fails
// the test.
const std::vector<std::string> LevelStartParams = {"highscore", "coins", "controls_hidden"};
const std::vector<std::string> HitParams = {"score", "coins", "wave_num", "obstacle"};
const std::vector<std::string> ContinueParams = {"score", "highscore", "coins", "paid_coins", "wave_num", "death_count"};
const std::vector<std::string> PostScoreParams = {"score",    "highscore", "coins", "collected_coins",
                                                  "wave_num", "death_count"};

// Checks one finished game's events against the rules of a game and against the report's
// summary of it; `highscore` is the high score before the game.
void CheckGame(const GameEvents& game, const nlohmann::json& summary, std::int64_t highscore) {
    const std::vector<Event>& e = game.events;
    std::vector<std::string> names;
    for (const Event& event : e) names.push_back(event.name);
    const bool continued = summary.at("continued").get<bool>();
    // The report says which course the game took: five events when it was continued, four when
    // not. These must be assertions, because the indexing below needs the exact sequence. A failed
    // one leaves this function only, and the calling loop goes on to the next game.
    if (continued)
        ASSERT_THAT(names, ::testing::ElementsAre("level_start", "character_hit", "spent_coins", "character_hit",
                                                  "post_score"));
    else
        ASSERT_THAT(names, ::testing::ElementsAre("level_start", "character_hit", "not_spent_coins", "post_score"));

    EXPECT_EQ(e[0].ParamNames(), LevelStartParams);
    EXPECT_EQ(e[0].Int("highscore"), highscore);
    // The flag turns on at a best of 10: a best of 9 gives 0, a best of 12 gives 1.
    EXPECT_EQ(e[0].Int("controls_hidden"), highscore > 9 ? 1 : 0);
    for (const Event& event : e) {
        if (event.name == "character_hit") {
            EXPECT_EQ(event.ParamNames(), HitParams);
            // Index 3 is `obstacle`, the last of HitParams; it has to be text, while the others
            // are numbers.
            EXPECT_TRUE(event.params.at(3).at(1).is_string()) << event.line;
        }
        // Both answers carry the price of 4, so `paid_coins` is 4 even when nothing was paid. The
        // question comes after the first death, hence a death count of 1 either way.
        if (event.name == "spent_coins" || event.name == "not_spent_coins") {
            EXPECT_EQ(event.ParamNames(), ContinueParams);
            EXPECT_EQ(event.Int("paid_coins"), 4);
            EXPECT_EQ(event.Int("death_count"), 1);
            EXPECT_EQ(event.Int("highscore"), highscore);
        }
    }
    if (continued) {
        // In a continued game e[1] is the first hit and e[2] the payment. A purse of 10 at the hit
        // must read 6 here.
        EXPECT_EQ(e[2].Int("coins"), e[1].Int("coins") - 4) << "the purse after paying";
    }

    const Event& post = e.back();
    EXPECT_EQ(post.ParamNames(), PostScoreParams);
    EXPECT_EQ(post.Int("score"), summary.at("score").get<std::int64_t>());
    EXPECT_EQ(post.Int("highscore"), highscore) << "the high score from before the game";
    EXPECT_EQ(post.Int("collected_coins"), summary.at("coins_collected").get<std::int64_t>());
    EXPECT_EQ(post.Int("wave_num"), summary.at("wave").get<std::int64_t>());
    // Paying buys one more life, so a continued game ends on its second death.
    EXPECT_EQ(post.Int("death_count"), continued ? 2 : 1);
    EXPECT_EQ(post.Int("death_count"), summary.at("deaths").get<std::int64_t>());
    // The event before the last is the second hit in a continued game and `not_spent_coins` in any
    // other. Both carry the score.
    EXPECT_EQ(post.Int("score"), e[e.size() - 2].Int("score")) << "no score between the last hit and game over";
}

TEST(ServicesScenario, TheAnalyticsOfEachGameComeInTheirOrderWithTheirParameters) {
    // A returning player with 10 coins and a best of 12, who pays for a continue when the pay
    // button can be pressed.
    Folder data;
    // The best of 12 is above 9, so `controls_hidden` is expected to be 1 from the first game on.
    // The 10 coins cover two continues at 4 each, going from 10 to 6 to 2.
    WritePreferences(data.Path(), 12, 10);
    const GameRun run = Play(data.Path(), {"--seed", "11", "--autoplay", "--quit-after", GameSeconds}, ShortGames);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.report.at("errors"), 0) << run.log;

    const std::vector<GameEvents> games = SplitIntoGames(run.events);
    const nlohmann::json& summaries = run.report.at("games");
    ASSERT_GE(games.size(), 2u) << "the random presser should play two games in " << GameSeconds << " s";
    ASSERT_TRUE(games[0].Finished());
    // Makes `summaries[i]` valid for every game in the loop below.
    ASSERT_GE(summaries.size(), games.size());
    std::int64_t highscore = 12;
    bool sawPaid = false;
    for (std::size_t i = 0; i < games.size(); ++i) {
        if (!games[i].Finished()) {
            EXPECT_EQ(i + 1, games.size()) << "only the game cut off by the end of the run is unfinished";
            break;
        }
        // CheckGame runs the same lines for every game, so the trace is what tells which game a
        // failure belongs to.
        SCOPED_TRACE("game " + std::to_string(i + 1));
        CheckGame(games[i], summaries[i], highscore);
        sawPaid = sawPaid || summaries[i].at("continued").get<bool>();
        // Each game is checked against the best before it, so the best moves on only after the
        // check. From 12, a score of 20 makes the next game expect 20, and a score of 7 after that
        // leaves it at 20.
        highscore = std::max(highscore, summaries[i].at("score").get<std::int64_t>());
    }
    EXPECT_TRUE(sawPaid) << "10 coins pay for a continue in some game of the run";
    EXPECT_THAT(run.EventNames(), Not(::testing::Contains("leaderboard_opened")));
}

TEST(ServicesScenario, WithoutAnalyticsTheGamePlaysAndOneErrorLineNamesTheStatus) {
    Folder data;
    const GameRun run = Play(data.Path(), {"--seed", "3", "--autoplay", "--no-analytics", "--quit-after", "40"});
    ASSERT_EQ(run.status, 0) << run.log;
    // ElementsAre with one matcher demands exactly one error line, so a message repeated for each
    // event would fail here.
    EXPECT_THAT(run.LogLines("error:"),
                ::testing::ElementsAre(HasSubstr(
                    "error: Could not resolve all dependencies of the analytics client: UnavailableDisabled")));
    EXPECT_EQ(run.report.at("errors"), 1);
    EXPECT_FALSE(fs::exists(data.Path() / "analytics"));
    EXPECT_FALSE(run.report.at("games").empty()) << "the game goes on without analytics";
}

TEST(ServicesScenario, ANewBestOpensTheLeaderboardByItselfAndEveryGameIsStored) {
    // A new player: every first game with a score beats the best of 0.
    Folder data;
    // The quotes, bracket and semicolon would break a statement that had the name pasted into it.
    // Finding the same text in each row below shows that it was stored as plain data.
    const std::string player = "Wren O'Hara\"); DROP TABLE scores;--";
    const GameRun run =
        Play(data.Path(), {"--seed", "5", "--autoplay", "--player", player, "--quit-after", GameSeconds}, ShortGames);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.report.at("errors"), 0) << run.log;
    EXPECT_THAT(run.EventNames(), Not(::testing::Contains("leaderboard_opened")))
        << "the menu's own opening is not the player's";

    // The search text stops before the answer, so unsuccessful submissions are found too and fail
    // the check for "True" below.
    const std::vector<std::string> submitted = run.LogLines("Submitted score to leaderboard success = ");
    const std::vector<std::string> opened = run.LogLines("Game services: leaderboard screen opened");
    const nlohmann::json& games = run.report.at("games");
    ASSERT_FALSE(submitted.empty()) << run.log;
    for (const std::string& line : submitted) EXPECT_THAT(line, HasSubstr("info: Submitted score to leaderboard success = True"));

    // One stored row per finished game, with its score, for the configured leaderboard and the
    // player's name exactly as given.
    const std::vector<ScoreRow> rows = LeaderboardRows(data.Path());
    // Asserted before the loop, which pairs the rows with the report's games by index.
    ASSERT_EQ(rows.size(), submitted.size());
    std::int64_t best = 0;
    int newBests = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].leaderboardId, murk::settings::LeaderboardId);
        EXPECT_EQ(rows[i].player, player);
        EXPECT_EQ(rows[i].score, games.at(i).at("score").get<std::int64_t>());
        EXPECT_TRUE(std::regex_match(rows[i].achievedAt, std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)")));
        // Only a strictly higher score counts as a new best. Scores of 3, 5, 5 and 8 give three,
        // and a first game of 0 gives none.
        if (rows[i].score > best) {
            best = rows[i].score;
            ++newBests;
        }
    }
    ASSERT_GE(newBests, 1) << "the bot should score in its first game";
    EXPECT_EQ(opened.size(), static_cast<std::size_t>(newBests)) << run.log;
    // Opened after the menu came back (half a second after the game over), not at the game over.
    ASSERT_FALSE(opened.empty());
    // The limit of 0.45 leaves a little room under the half second for frame timing and for
    // rounding in the log.
    EXPECT_GE(GameTimeOf(opened[0]), GameTimeOf(submitted[0]) + 0.45) << opened[0] << " / " << submitted[0];
}

// `name` becomes the end of the test's name, and `signIn` is the value given to --sign-in.
struct SignInCase {
    const char* name;
    const char* signIn;
};

class ServicesScenarioSignIn : public ::testing::TestWithParam<SignInCase> {};

// No preferences are written, so the first score above 0 would be a new best and would open the
// screen if the player were signed in.
TEST_P(ServicesScenarioSignIn, AFailedCancelledOrUnansweredSignInOpensAndStoresNothing) {
    Folder data;
    const GameRun run =
        Play(data.Path(), {"--seed", "5", "--autoplay", "--sign-in", GetParam().signIn, "--quit-after", "60"});
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.report.at("errors"), 0) << run.log;
    // Without a game in the report, the empty lists below would prove nothing.
    ASSERT_FALSE(run.report.at("games").empty());
    EXPECT_TRUE(run.LogLines("Game services: leaderboard screen opened").empty()) << run.log;
    EXPECT_TRUE(run.LogLines("Submitted score to leaderboard").empty()) << run.log;
    EXPECT_TRUE(LeaderboardRows(data.Path()).empty());
    EXPECT_THAT(run.EventNames(), Not(::testing::Contains("leaderboard_opened")));
}

INSTANTIATE_TEST_SUITE_P(Answers, ServicesScenarioSignIn,
                         ::testing::Values(SignInCase{"fail", "fail"}, SignInCase{"cancel", "cancel"},
                                           SignInCase{"never", "never"}),
                         [](const ::testing::TestParamInfo<SignInCase>& info) { return info.param.name; });

// `opens` says whether the leaderboard screen is expected to appear for that answer.
struct ButtonCase {
    const char* signIn;
    bool opens;
};

class ServicesScenarioLeaderboardButton : public ::testing::TestWithParam<ButtonCase> {};

// There is no autoplay here, so the two taps in the input file are the run's only input and
// exactly one event is expected.
TEST_P(ServicesScenarioLeaderboardButton, SendsItsEventWhateverTheSignInAnswers) {
    Folder data;
    WritePreferences(data.Path(), 12, 3);
    const fs::path input = data.Path() / "input.txt";
    // Each line gives a time in seconds, then the action and its target. The file is closed at the
    // end of the statement, before the game reads it, and the run goes on for a second after the
    // last tap.
    std::ofstream(input) << "# the menu's leaderboard button, then the screen's close\n"
                            "1.0 tap LeaderboardButton\n"
                            "3.0 tap LeaderboardCloseButton\n";
    const GameRun run = Play(data.Path(), {"--seed", "1", "--sign-in", GetParam().signIn, "--input", input.string(),
                                           "--quit-after", "4"});
    ASSERT_EQ(run.status, 0) << run.log;
    ASSERT_EQ(run.events.size(), 1u) << run.log;
    // Comparing the whole text fixes the spacing and the parameter order as well. The values 12
    // and 3 are those written to the preferences above.
    EXPECT_EQ(run.events[0].line, R"("event": "leaderboard_opened", "params": [["highscore", 12], ["coins", 3]]})");

    const std::vector<std::string> opened = run.LogLines("Game services: leaderboard screen opened");
    EXPECT_EQ(opened.size(), GetParam().opens ? 1u : 0u) << run.log;
    if (GetParam().opens) {
        // The tap comes at 1.0, so an earlier time would mean that the screen had opened by
        // itself.
        EXPECT_GE(GameTimeOf(opened[0]), 1.0);
    }
    // The button asks for a sign-in of its own when the one at start did not succeed.
    EXPECT_EQ(run.LogLines("Game services: signing in").size(), GetParam().opens ? 1u : 2u) << run.log;
}

INSTANTIATE_TEST_SUITE_P(Answers, ServicesScenarioLeaderboardButton,
                         ::testing::Values(ButtonCase{"ok", true}, ButtonCase{"cancel", false},
                                           ButtonCase{"never", false}),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) {
                             return std::string(info.param.signIn);
                         });

// Both folders start from the same preferences, because the best and the purse show up in the
// events and affect the continue. Seed and length match too. The second run has neither the bot
// nor its environment setting, so its input comes from the recording alone.
TEST(ServicesScenario, ARecordedGamePlayedBackGivesTheSameReportAndEvents) {
    Folder recorded, replayed;
    WritePreferences(recorded.Path(), 12, 10);
    WritePreferences(replayed.Path(), 12, 10);
    const fs::path record = recorded.Path() / "record.txt";
    const GameRun first =
        Play(recorded.Path(), {"--seed", "23", "--autoplay", "--record", record.string(), "--quit-after", GameSeconds},
             ShortGames);
    ASSERT_EQ(first.status, 0) << first.log;
    const GameRun second =
        Play(replayed.Path(), {"--seed", "23", "--input", record.string(), "--quit-after", GameSeconds});
    ASSERT_EQ(second.status, 0) << second.log;

    ASSERT_GE(first.report.at("games").size(), 2u) << "a recording of more than one game";
    // A finished game leaves four or five events, so six are sure to reach into a second game.
    ASSERT_GE(first.events.size(), 6u);
    EXPECT_EQ(second.report, first.report);
    // Must hold before the loop, which indexes both lists by the same number.
    ASSERT_EQ(second.events.size(), first.events.size());
    // `line` leaves out the time stamp, which comes from the clock and differs between the two
    // runs.
    for (std::size_t i = 0; i < first.events.size(); ++i) EXPECT_EQ(second.events[i].line, first.events[i].line) << i;
    EXPECT_EQ(LeaderboardRows(replayed.Path()).size(), LeaderboardRows(recorded.Path()).size());
}

}  // namespace
