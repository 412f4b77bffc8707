// The leaderboard server's submission body (POST /v1/scores) as a stranger may send it: the
// parser over the bytes, and for a body it takes, the checks the server runs on it before a
// replay worker is started (the recording's head against the submission, the run's length).
// A body the parser refuses is a BadRequest; any other way out, a parsed submission outside its
// ranges, or an answer the server could not send as JSON is a finding. No worker is started.
#include "server/LeaderboardApi.h"
#include "server/Replayer.h"

#include <fmt/format.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using murk::server::ApiResponse;

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "submission: %s\n", what.c_str());
    std::abort();
}

// The HTTP front writes every answer as JSON; an answer that cannot be written becomes a 500.
void MustBeSendable(const ApiResponse& response) {
    try {
        (void)response.body.dump();
    } catch (const nlohmann::json::exception& broken) {
        Finding(fmt::format("the {} answer cannot be written: {}", response.status, broken.what()));
    }
}

void MustBeInRange(const murk::server::Submission& s) {
    constexpr std::int64_t Max = std::numeric_limits<std::int32_t>::max();
    if (!murk::server::LeaderboardApi::ValidLeaderboardId(s.leaderboardId)) Finding("a leaderboard id it should refuse");
    if (s.game < 0 || s.game > 10000) Finding(fmt::format("game {} taken", s.game));
    if (s.score < 0 || s.score > Max) Finding(fmt::format("score {} taken", s.score));
    for (const auto& [key, value] : s.start) {
        if (key != "HighScore" && key != "Coins") Finding(fmt::format("starting value {} taken", key));
        if (value < 0 || value > Max) Finding(fmt::format("starting {} of {} taken", key, value));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    murk::server::Submission submission;
    try {
        submission = murk::server::ParseSubmission(body);
    } catch (const murk::server::BadRequest& bad) {
        MustBeSendable(murk::server::ErrorResponse(400, bad.what()));
        return 0;
    }
    MustBeInRange(submission);
    MustBeSendable(murk::server::ErrorResponse(
        409, fmt::format("this server verifies {}, the game was played on {}", "0.1.0+data.0", submission.version)));

    const std::string differs = murk::server::RecordingDisagreement(submission);
    MustBeSendable(murk::server::ErrorResponse(422, fmt::format("the replay failed: {}", differs)));
    if (!differs.empty()) return 0;
    const double seconds = murk::server::ReplayGameSeconds(submission.input);
    if (std::isnan(seconds) || (seconds < 0 && seconds != -1.0)) Finding(fmt::format("a run of {} seconds", seconds));
    return 0;
}
