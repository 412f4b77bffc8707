// A machine without a sound device: the game opens its window and plays silently, and the log
// says so as information, so the run's report counts no error and a player's log does not read
// like a failure. The window is SDL's dummy one, the sound driver one that no machine has.
#include "scenarios/ScenarioRun.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace murk::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Sets an environment variable for the test's length and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(SilentMachine, PlaysInAWindowWithoutSoundAndReportsNoError) {
    const ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    const ScopedEnv sound("SDL_AUDIODRIVER", "no-such-sound-device");
    ScenarioRun run;
    run.Windowed().Preferences({{"HighScore", 5}}).Input(ScenarioRun::Line(0.1, "tap PlayButton"));
    const ScenarioResult result = run.Play(0.4);

    ASSERT_EQ(result.exitCode, 0) << (result.errorLines.empty() ? "" : result.errorLines.front());
    EXPECT_THAT(result.infoLines, Contains(HasSubstr("No audio, playing silently")));
    EXPECT_THAT(result.errorLines, IsEmpty());
    EXPECT_EQ(result.report.at("errors"), 0);
    EXPECT_EQ(result.report.at("games").size(), 1u) << "the game did not play on without sound";
}

}  // namespace
}  // namespace murk::testing
