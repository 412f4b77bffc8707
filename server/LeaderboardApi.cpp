// The API's rules: what each request must carry, what refuses it, and in which order the
// checks run (the cheap ones first: the token, the body, the version and the rate come before
// a replay is started).
#include "server/LeaderboardApi.h"

#include "server/ServerLog.h"
#include "server/Tokens.h"

#include <fmt/format.h>

#include <cctype>
#include <limits>
#include <optional>
#include <regex>

namespace murk::server {

namespace {

using nlohmann::json;

// Starting preferences a run may begin with: the two values that change a game's course.
constexpr std::int64_t MaxStartValue = std::numeric_limits<std::int32_t>::max();
// The comparison is exact, so "coins" in lower case is refused like any unknown key.
bool KnownStartKey(const std::string& key) { return key == "HighScore" || key == "Coins"; }

// The false argument makes the parser return a discarded value instead of throwing, so an empty or
// broken body becomes a BadRequest, which Handle answers with 400. An array or a bare number is
// valid JSON but is refused too, because Field needs an object to search.
json ParseObject(const std::string& body) {
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded()) throw BadRequest("the body is not JSON");
    if (!parsed.is_object()) throw BadRequest("the body must be a JSON object");
    return parsed;
}

// The reference points into the object passed in, so that object must outlive it. A field that is
// present but null counts as found here; the caller's type check then refuses it.
const json& Field(const json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end()) throw BadRequest(fmt::format("\"{}\" is missing", name));
    return *found;
}

std::string TextField(const json& object, const char* name) {
    const json& value = Field(object, name);
    if (!value.is_string()) throw BadRequest(fmt::format("\"{}\" must be a string", name));
    return value.get<std::string>();
}

// Both bounds are inclusive. A value such as 5.0 is stored as a float and refused, even though it
// is whole.
std::int64_t WholeField(const json& object, const char* name, std::int64_t low, std::int64_t high) {
    const json& value = Field(object, name);
    if (!value.is_number_integer()) throw BadRequest(fmt::format("\"{}\" must be a whole number", name));
    // Checked before the signed conversion below: 18446744073709551615 would turn into -1 there,
    // and a range with a negative low could then let it through.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high))
        throw BadRequest(fmt::format("\"{}\" must be from {} to {}", name, low, high));
    const std::int64_t number = value.get<std::int64_t>();
    if (number < low || number > high) throw BadRequest(fmt::format("\"{}\" must be from {} to {}", name, low, high));
    return number;
}

// Board entries and a single player's standing both come from here, so the two answers keep the
// same fields.
json StandingJson(const Standing& standing) {
    return json{{"rank", standing.rank}, {"player", standing.player}, {"score", standing.score},
                {"achieved_at", standing.achievedAt}};
}

// The JSON object sorts its keys, so the same preferences give the same text in whatever order the
// client sent them: HighScore 5 and Coins 2 become {"Coins":2,"HighScore":5}. ReplayKey depends on
// this. No preferences give {}.
std::string StartJson(const Submission& s) {
    json start = json::object();
    for (const auto& [key, value] : s.start) start[key] = value;
    return start.dump();
}

// Covers what determines the replay, but neither the player nor the claimed score. The line breaks
// keep neighbouring fields apart: game 1 with input "23" and game 12 with input "3" would
// otherwise read the same. Changing the order, the separators or StartJson's text gives the same
// replay a different key.
std::string ReplayKey(const Submission& s) {
    return Sha256Hex(fmt::format("{}\n{}\n{}\n{}\n{}\n{}", s.leaderboardId, s.version, s.seed, StartJson(s), s.game, s.input));
}

}  // namespace

// Fields are checked one after another and the first bad one decides the message. Extra fields at
// the top level are ignored, while an unknown key inside "start" is refused.
Submission ParseSubmission(const std::string& body) {
    const json object = ParseObject(body);
    Submission s;
    s.leaderboardId = TextField(object, "leaderboard");
    if (!LeaderboardApi::ValidLeaderboardId(s.leaderboardId))
        throw BadRequest("\"leaderboard\" must be 1 to 64 letters, digits, '-', '_' or '.'");
    s.version = TextField(object, "version");
    // The seed uses the full unsigned 64-bit range, which WholeField cannot return, so it is
    // checked by hand. The parser stores non-negative integers as unsigned, so only a signed value
    // needs the test for below zero.
    const json& seed = Field(object, "seed");
    if (!seed.is_number_integer() || (!seed.is_number_unsigned() && seed.get<std::int64_t>() < 0))
        throw BadRequest("\"seed\" must be a whole number from 0 to 18446744073709551615");
    s.seed = seed.get<std::uint64_t>();
    const json& start = Field(object, "start");
    if (!start.is_object()) throw BadRequest("\"start\" must be an object of starting preferences");
    for (const auto& [key, value] : start.items()) {
        if (!KnownStartKey(key)) throw BadRequest(fmt::format("\"start\" has \"{}\": only HighScore and Coins start a run", key));
        // The tests run left to right, so the unsigned read is reached only by a whole number that
        // is not negative. 2147483647 passes; 2147483648, -1 and 1.0 do not.
        if (!value.is_number_integer() || (!value.is_number_unsigned() && value.get<std::int64_t>() < 0) ||
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(MaxStartValue))
            throw BadRequest(fmt::format("\"start\".\"{}\" must be a whole number from 0 to {}", key, MaxStartValue));
        s.start[key] = value.get<std::int64_t>();
    }
    s.input = TextField(object, "input");
    // The upper bound of 10000 means the narrowing to int loses nothing.
    s.game = static_cast<int>(WholeField(object, "game", 0, 10000));
    s.score = WholeField(object, "score", 0, MaxStartValue);
    return s;
}

// The retry delay stays 0, so no Retry-After is sent; a caller that wants one sets it on the
// returned response.
ApiResponse ErrorResponse(int status, std::string message) {
    ApiResponse response;
    response.status = status;
    response.body = json{{"error", std::move(message)}};
    return response;
}

// The length is counted in bytes. The cast to unsigned char is needed because isalnum is undefined
// for the negative values a plain char can hold.
bool LeaderboardApi::ValidName(const std::string& name) {
    if (name.empty() || name.size() > MaxNameLength) return false;
    for (const char c : name) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Unlike a player's name, an id may not contain a space. A slash is refused as well, so an id
// always fits the single path segment the routes in Handle match.
bool LeaderboardApi::ValidLeaderboardId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (const char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

// Fixed paths are compared first, then the two patterns. The path is matched before the method, so
// a known path with the wrong method gets 405 and an unknown one 404. Exceptions from the handlers
// end here and become JSON errors.
ApiResponse LeaderboardApi::Handle(const ApiRequest& request) {
    // Static, so the patterns are compiled once, on the first request. [^/]+ cannot cross a slash,
    // so the board pattern never matches a player's path.
    static const std::regex Board(R"(^/v1/leaderboards/([^/]+)$)");
    static const std::regex Player(R"(^/v1/leaderboards/([^/]+)/players/([^/]+)$)");
    const auto only = [&](const char* method) -> std::optional<ApiResponse> {
        if (request.method == method) return std::nullopt;
        return ErrorResponse(405, fmt::format("{} takes {}, not {}", request.path, method, request.method));
    };
    try {
        std::smatch match;
        if (request.path == "/v1/players") {
            if (auto wrong = only("POST")) return *wrong;
            return CreatePlayer(request);
        }
        if (request.path == "/v1/scores") {
            if (auto wrong = only("POST")) return *wrong;
            return SubmitScore(request);
        }
        if (request.path == "/v1/version") {
            if (auto wrong = only("GET")) return *wrong;
            ApiResponse response;
            response.body = json{{"version", m_version}};
            return response;
        }
        if (std::regex_match(request.path, match, Player)) {
            if (auto wrong = only("GET")) return *wrong;
            return PlayerStanding(match[1], match[2]);
        }
        if (std::regex_match(request.path, match, Board)) {
            if (auto wrong = only("GET")) return *wrong;
            return Leaderboard(match[1], request);
        }
        return ErrorResponse(404, fmt::format("there is nothing at {}", request.path));
    } catch (const BadRequest& bad) {
        // BadRequest and DatabaseError both derive from std::exception, so their handlers must
        // stay ahead of the general one, or each would be answered with 500.
        return ErrorResponse(400, bad.what());
    } catch (const DatabaseError& failure) {
        // The database's own message goes to the log alone; the client gets a fixed text.
        LogError("{} {}: the database failed: {}", request.method, request.path, failure.what());
        return ErrorResponse(503, "the leaderboard's database cannot be reached; try again later");
    } catch (const std::exception& failure) {
        LogError("{} {}: {}", request.method, request.path, failure.what());
        return ErrorResponse(500, "the server failed on this request");
    }
}

// The store receives only the selector and the hash of the secret. The whole token appears just in
// this answer, so it cannot be read back from what is stored.
ApiResponse LeaderboardApi::CreatePlayer(const ApiRequest& request) {
    const json object = ParseObject(request.body);
    const std::string name = TextField(object, "name");
    if (!ValidName(name))
        throw BadRequest("\"name\" must be 1 to 24 letters, digits, spaces, '-', '_' or '.'");
    const NewToken token = MakeToken();
    // The store itself reports a taken name by returning false; there is no separate lookup first,
    // which another registration could overtake.
    if (!m_store.CreatePlayer(name, token.selector, token.secretHash, UtcNow()))
        return ErrorResponse(409, fmt::format("the name {} is taken", name));
    LogInfo("player {} registered", name);
    ApiResponse response;
    response.status = 201;
    response.body = json{{"player", name}, {"token", token.token}};
    return response;
}

ApiResponse LeaderboardApi::SubmitScore(const ApiRequest& request) {
    static constexpr std::string_view Bearer = "Bearer ";
    // compare copes with a header shorter than the prefix, so a missing one simply differs and
    // gets 401. Once the prefix matches, the substr below starts within the text. The match is
    // case-sensitive.
    if (request.authorization.compare(0, Bearer.size(), Bearer) != 0)
        return ErrorResponse(401, "a score needs the player's token: Authorization: Bearer TOKEN");
    const auto parts = SplitToken(std::string_view(request.authorization).substr(Bearer.size()));
    std::optional<PlayerRecord> player;
    if (parts) player = m_store.FindPlayerBySelector(parts->selector);
    // A malformed token, an unknown selector and a wrong secret all get the same answer. The order
    // matters: player is set only when parts is, so both can be dereferenced in the last test.
    if (!player || !SameHash(HashSecret(parts->secret), player->secretHash))
        return ErrorResponse(401, "the token is not one this server gave out");

    const Submission submission = ParseSubmission(request.body);
    // Comes before the limiter, so a game played on another version does not use up the player's
    // allowance.
    if (submission.version != m_version)
        return ErrorResponse(409, fmt::format("this server verifies {}, the game was played on {}", m_version,
                                              submission.version));
    double retryAfter = 0;
    // A successful Allow takes one token from the player's bucket, and nothing below gives it
    // back: a busy gate or a failed replay still counts as a submission.
    if (!m_limiter.Allow(player->id, retryAfter)) {
        ApiResponse refused = ErrorResponse(429, fmt::format("{} submits too often; wait a moment", player->name));
        refused.retryAfterSeconds = retryAfter;
        return refused;
    }

    ReplayResult replay;
    {
        // The turn lives only in this block, so it is gone before the score is compared and
        // stored, and a slow database does not hold it.
        ReplayGate::Turn turn = m_gate.Enter();
        if (!turn) {
            ApiResponse busy = ErrorResponse(503, "every replay worker is busy; try again later");
            busy.retryAfterSeconds = 5;
            return busy;
        }
        replay = m_replayer.Replay(submission);
    }
    switch (replay.kind) {
    case ReplayResult::Kind::Ended: break;
    case ReplayResult::Kind::NotEnded:
        return ErrorResponse(422, fmt::format("the replay does not reach the end of game {}", submission.game));
    case ReplayResult::Kind::TimedOut:
    case ReplayResult::Kind::Failed: return ErrorResponse(422, fmt::format("the replay failed: {}", replay.detail));
    }
    // The scores must be equal, so a claim that is too low is refused as well: 900 fails when the
    // replay ends with 1000.
    if (replay.score != submission.score) {
        LogInfo("{}: refused a score of {} for game {}: the replay ends it with {}", player->name, submission.score,
                submission.game, replay.score);
        return ErrorResponse(422, fmt::format("the replay ends that game with {}, not {}", replay.score, submission.score));
    }

    VerifiedScore verified;
    verified.leaderboardId = submission.leaderboardId;
    verified.score = submission.score;
    verified.version = submission.version;
    // Kept as text because a seed may exceed the signed 64-bit integers a SqlValue holds.
    verified.seed = std::to_string(submission.seed);
    verified.start = StartJson(submission);
    verified.input = submission.input;
    verified.game = submission.game;
    verified.replayKey = ReplayKey(submission);
    verified.achievedAt = UtcNow();
    // A replay already stored is not an error: it gets the same 201. The rank and score sent back
    // come from accepted.best, which need not be the score just submitted.
    const Accepted accepted = m_store.AddScore(player->id, verified);
    LogInfo("{}: score {} on {} verified{}; best {}, rank {}", player->name, submission.score, submission.leaderboardId,
            accepted.repeated ? " (already stored)" : "", accepted.best.score, accepted.best.rank);
    ApiResponse response;
    response.status = 201;
    response.body = json{{"verified", true}, {"rank", accepted.best.rank}, {"best", accepted.best.score}};
    return response;
}

ApiResponse LeaderboardApi::Leaderboard(const std::string& id, const ApiRequest& request) {
    if (!ValidLeaderboardId(id)) return ErrorResponse(404, fmt::format("there is no leaderboard {}", id));
    int limit = 10;
    if (const auto found = request.query.find("limit"); found != request.query.end()) {
        const std::string& text = found->second;
        // Three digits at most keep stoi from overflowing. Anything else becomes 0, which the
        // range check refuses: "25" gives 25, while "abc", "" and "1000" give 400.
        const bool digits = !text.empty() && text.size() <= 3 &&
                            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        limit = digits ? std::stoi(text) : 0;
        if (limit < 1 || limit > MaxLimit) throw BadRequest(fmt::format("limit must be from 1 to {}", MaxLimit));
    }
    // Starts as an array so that a board without scores is answered with [] and not null.
    json entries = json::array();
    for (const Standing& standing : m_store.Top(id, limit)) entries.push_back(StandingJson(standing));
    ApiResponse response;
    response.body = json{{"entries", std::move(entries)}};
    return response;
}

ApiResponse LeaderboardApi::PlayerStanding(const std::string& id, const std::string& name) {
    if (!ValidLeaderboardId(id)) return ErrorResponse(404, fmt::format("there is no leaderboard {}", id));
    // An empty result means the name is unknown, while rank 0 means a known player without a score
    // on this board. Both are 404, with different messages.
    const std::optional<Standing> best = m_store.PlayerBest(id, name);
    if (!best) return ErrorResponse(404, fmt::format("there is no player called {}", name));
    if (best->rank == 0) return ErrorResponse(404, fmt::format("{} has no score on {}", name, id));
    ApiResponse response;
    response.body = StandingJson(*best);
    return response;
}

}  // namespace murk::server
