// Recordings the replayer refuses before it starts a worker: a head that is not the
// submission's, no end line, a run longer than the server replays, and the hostile lines a
// stranger's body may hold (an end time with more digits than a double holds, which once ended
// the request in an exception, and lines long enough to have exhausted the stack of the pattern
// match that read the end line). The game binary here does not exist, so a worker started by
// mistake shows as a failed start; no replay folder may be made either.
#include "TestSupport.h"

#include "server/Replayer.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace murk::testing {
namespace {

using ::testing::HasSubstr;

constexpr const char* Version = "0.1.0+data.0123456789abcdef";

std::string Head(std::uint64_t seed = 7) {
    return "murkhollow-recording 1\nversion " + std::string(Version) + "\nseed " + std::to_string(seed) +
           "\npreference HighScore 0\npreference Coins 5\n";
}

struct RefusedRecording {
    const char* name;
    std::string input;
    const char* detail;
};

void PrintTo(const RefusedRecording& recording, std::ostream* out) { *out << recording.name; }

class ReplayRefusal : public ::testing::TestWithParam<RefusedRecording> {};

TEST_P(ReplayRefusal, IsSaidBeforeAWorkerStarts) {
    TempFolder scratch;
    server::GameProcessSettings settings;
    settings.binary = (scratch.Path() / "no-such-game").string();
    settings.scratchRoot = scratch.Path().string();
    settings.maxGameSeconds = 3600;
    server::GameProcessReplayer replayer(settings);

    server::Submission submission;
    submission.leaderboardId = "murkhollow-global";
    submission.version = Version;
    submission.seed = 7;
    submission.start = {{"HighScore", 0}, {"Coins", 5}};
    submission.input = GetParam().input;
    const server::ReplayResult result = replayer.Replay(submission);

    EXPECT_EQ(result.kind, server::ReplayResult::Kind::Failed);
    EXPECT_THAT(result.detail, HasSubstr(GetParam().detail));
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path())) << "no replay folder was made";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayRefusal,
    ::testing::Values(
        RefusedRecording{"NoHead", "0.5000 tap\n1.0000 end\n", "has no murkhollow-recording head"},
        RefusedRecording{"AnotherVersion", "murkhollow-recording 1\nversion 0.0.9+data.ff\nseed 7\n1.0 end\n",
                         "played on 0.0.9+data.ff, not 0.1.0+data.0123456789abcdef"},
        RefusedRecording{"AnotherSeed", Head(8) + "1.0 end\n", "the recording's seed is 8, not 7"},
        RefusedRecording{"NoEndLine", Head() + "0.5000 tap\n", "has no end line"},
        RefusedRecording{"LongerThanTheServerReplays", Head() + "3600.0001 end\n", "longer than the 3600 seconds"},
        RefusedRecording{"AnEndTimeBeyondADouble", Head() + std::string(400, '9') + " end\n", "longer than the 3600 seconds"},
        RefusedRecording{"AnEndLineOfAQuarterMebibyte", Head() + std::string(1 << 18, '7') + " end\n",
                         "longer than the 3600 seconds"},
        RefusedRecording{"AQuarterMebibyteOfBlanksAndNoEnd", Head() + std::string(1 << 18, ' ') + "x\n", "has no end line"}),
    [](const ::testing::TestParamInfo<RefusedRecording>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace murk::testing
