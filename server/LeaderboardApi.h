// The leaderboard's HTTP API as plain requests and answers, apart from the HTTP library, so its
// rules read in one place:
//   POST /v1/players                         register a name, get its token (201, 400, 409)
//   POST /v1/scores                          a game's replay, verified before it is kept
//                                            (201, 400, 401, 409 another version, 422, 429, 503)
//   GET  /v1/version                         the game version this server verifies
//   GET  /v1/leaderboards/ID?limit=N         each player's best, ties by who reached it first
//   GET  /v1/leaderboards/ID/players/NAME    one player's best and rank (404: unknown)
// Every error is {"error": "..."} with its status. A 201 is answered only after the commit.
#pragma once

#include "server/RateLimiter.h"
#include "server/ReplayGate.h"
#include "server/Replayer.h"
#include "server/ScoreStore.h"

#include <nlohmann/json.hpp>

#include <map>
#include <stdexcept>
#include <string>

namespace murk::server {

struct ApiRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;    // decoded
    std::map<std::string, std::string> query;
    std::string authorization;  // the Authorization header, if any
    std::string body;
};

struct ApiResponse {
    int status = 200;
    nlohmann::json body = nlohmann::json::object();
    double retryAfterSeconds = 0;  // > 0: sent as Retry-After
};

class LeaderboardApi {
public:
    static constexpr std::size_t MaxNameLength = 24;
    static constexpr int MaxLimit = 100;

    LeaderboardApi(ScoreStore& store, IReplayer& replayer, ReplayGate& gate, RateLimiter& limiter, std::string version)
        : m_store(store), m_replayer(replayer), m_gate(gate), m_limiter(limiter), m_version(std::move(version)) {}

    ApiResponse Handle(const ApiRequest& request);

    static bool ValidName(const std::string& name);
    static bool ValidLeaderboardId(const std::string& id);

private:
    ApiResponse CreatePlayer(const ApiRequest& request);
    ApiResponse SubmitScore(const ApiRequest& request);
    ApiResponse Leaderboard(const std::string& id, const ApiRequest& request);
    ApiResponse PlayerStanding(const std::string& id, const std::string& name);

    ScoreStore& m_store;
    IReplayer& m_replayer;
    ReplayGate& m_gate;
    RateLimiter& m_limiter;
    std::string m_version;
};

ApiResponse ErrorResponse(int status, std::string message);

// A request the API answers with 400; its text says what is wrong and where.
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The body of POST /v1/scores, every field checked against its range; throws BadRequest.
Submission ParseSubmission(const std::string& body);

}  // namespace murk::server
