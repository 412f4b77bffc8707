// Buttons a player can no longer see: right after PLAY the menu's buttons take 0.3 s to fade
// out, and a tap or a key in that time once reached them. Whole runs of the real program,
// headless, with a stray tap (from the input file, or a thumb held for 100 ms) or a second Enter
// right after PLAY; a look before every tick records what opened.
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UITween.h"
#include "game/character/MainCharacterBehaviour.h"
#include "game/elements/spawning/SpawningSystem.h"
#include "scenarios/ScenarioRun.h"
#include "scenarios/ShownOnScreen.h"

#include <gmock/gmock.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace murk::testing {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr double PlayAt = 1.0;

// A thumb on the middle of a scene object, down at `at` and lifted `hold` seconds later where
// it went down: a real touch, longer than the input file's one-tick tap.
struct HeldTouch {
    HeldTouch(std::string objectPath, double downAt) : path(std::move(objectPath)), at(downAt) {}

    std::string path;
    double at = 0.0, hold = 0.1;
    int finger = 70;
    std::optional<engine::Vec2> down;
    bool lifted = false;

    void Apply(engine::Scene& scene, engine::InputFrame& frame) {
        using Kind = engine::InputFrame::FingerEvent::Kind;
        const double now = engine::Time::GameTime();
        if (!down && now >= at) {
            const engine::SceneObject* object = scene.Find(path);
            if (!object) throw std::runtime_error("the scene has no " + path);
            down = object->GetComponent<engine::UIRect>()->ScreenRect().Center();
            frame.fingers.push_back({Kind::Down, finger, *down});
        } else if (down && !lifted && now >= at + hold) {
            frame.fingers.push_back({Kind::Up, finger, *down});
            lifted = true;
        }
    }
};

// What a player saw from the first tick on.
struct Seen {
    bool leaderboard = false;   // the leaderboard screen, at any tick
    bool creditsAfterPlay = false;
    bool audioOffShown = false;
    double explainClosedAt = -1;  // the first tick, after it opened, at which it was closing
    bool explainOpened = false;
    double wavesAt = -1;          // the first tick of wave 1

    void Look(engine::Scene& scene) {
        const double now = engine::Time::GameTime();
        if (scene.Find("LeaderboardScreen")) leaderboard = true;
        const auto open = [&](const char* path) { return scene.Find(path)->GetComponent<engine::UITween>()->IsOpen(); };
        if (now > PlayAt && open("Canvas/CreditsPanel")) creditsAfterPlay = true;
        if (ShownOnScreen(*scene.Find("Canvas/Menu/Buttons/AudioButton/AudioOff"))) audioOffShown = true;
        const bool explaining = open("Canvas/InGame/ExplainPanel");
        if (explaining) explainOpened = true;
        if (explainOpened && !explaining && explainClosedAt < 0) explainClosedAt = now;
        if (wavesAt < 0 && scene.Find("Spawning")->GetComponent<SpawningSystem>()->CurrentWaveNum() >= 1) wavesAt = now;
    }
};

struct StrayTap {
    const char* button;
    bool held;  // a 100 ms touch rather than the input file's tap
};

void PrintTo(const StrayTap& tap, std::ostream* os) { *os << tap.button << (tap.held ? " held" : " tapped"); }

class StrayTapAfterPlay : public ::testing::TestWithParam<StrayTap> {};

// A returning player presses PLAY, and a tenth of a second later another of the menu's buttons,
// still fading out: none of them may act over the game that has begun.
TEST_P(StrayTapAfterPlay, OpensNothingAndSwitchesNothingOverTheGame) {
    const StrayTap& stray = GetParam();
    const std::string path = std::string("Canvas/Menu/Buttons/") + stray.button;
    HeldTouch thumb{path, PlayAt + 0.1};
    Seen seen;
    ScenarioRun run;
    run.Preferences({{"HighScore", 5}, {"Coins", 2}})
        .Input(ScenarioRun::Line(PlayAt, "tap PlayButton") +
               (stray.held ? "" : ScenarioRun::Line(PlayAt + 0.1, std::string("tap ") + stray.button)))
        .EveryTick([&](engine::Scene& scene, engine::InputFrame& frame) {
            if (stray.held) thumb.Apply(scene, frame);
            seen.Look(scene);
        });
    const ScenarioResult result = run.Play(PlayAt + 1.5);

    ASSERT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.errorLines, IsEmpty());
    ASSERT_TRUE(!stray.held || thumb.lifted) << "the thumb never touched";
    EXPECT_GE(seen.wavesAt, PlayAt) << "PLAY did not start the game";
    EXPECT_FALSE(seen.leaderboard) << "the leaderboard opened over the game";
    EXPECT_THAT(result.events, Not(Contains("leaderboard_opened")));
    EXPECT_THAT(result.report.at("links"), IsEmpty()) << "a link opened during play";
    EXPECT_FALSE(seen.creditsAfterPlay) << "the credits opened over the game";
    EXPECT_FALSE(seen.audioOffShown);
    EXPECT_EQ(result.preferences.value("IsAudioMuted", 0), 0) << "the music was switched off unseen";
}

INSTANTIATE_TEST_SUITE_P(MenuButtons, StrayTapAfterPlay,
                         ::testing::Values(StrayTap{"LeaderboardButton", false}, StrayTap{"LeaderboardButton", true},
                                           StrayTap{"AudioButton", false}, StrayTap{"AudioButton", true},
                                           StrayTap{"RankButton", false}, StrayTap{"EmailButton", false},
                                           StrayTap{"CreditsButton", false}, StrayTap{"CreditsButton", true}),
                         [](const auto& info) {
                             return std::string(info.param.button) + (info.param.held ? "Held" : "Tapped");
                         });

// A new player's stray tap on CREDITS right after PLAY once left the credits over the
// explanation, covering its OKAY; the explanation stays in front and OKAY starts the game.
TEST(HiddenButtons, AStrayCreditsTapNeverCoversANewPlayersOkay) {
    Seen seen;
    ScenarioRun run;
    run.Input(ScenarioRun::Line(PlayAt, "tap PlayButton") + ScenarioRun::Line(PlayAt + 0.1, "tap CreditsButton") +
              ScenarioRun::Line(PlayAt + 1.0, "tap ExplainOkayButton"))
        .EveryTick([&](engine::Scene& scene, engine::InputFrame&) { seen.Look(scene); });
    const ScenarioResult result = run.Play(PlayAt + 2.5);

    ASSERT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.errorLines, IsEmpty());
    ASSERT_TRUE(seen.explainOpened) << "a new player was not told how to play";
    EXPECT_FALSE(seen.creditsAfterPlay) << "the credits opened over the explanation";
    EXPECT_NEAR(seen.explainClosedAt, PlayAt + 1.0, 0.05) << "OKAY did not close the explanation";
    EXPECT_NEAR(seen.wavesAt, PlayAt + 1.5, 0.05) << "the game did not start half a second after OKAY";
}

// Enter on PLAY, and Enter again while the menu still fades: the second goes to the
// explanation's OKAY, which a new player's PLAY has just opened, never to the fading PLAY.
TEST(HiddenButtons, EnterTwiceQuicklyPlaysAndOkaysTheExplanation) {
    Seen seen;
    ScenarioRun run;
    run.Input(ScenarioRun::Press(PlayAt, "accept") + ScenarioRun::Press(PlayAt + 0.2, "accept"))
        .EveryTick([&](engine::Scene& scene, engine::InputFrame&) { seen.Look(scene); });
    const ScenarioResult result = run.Play(PlayAt + 1.5);

    ASSERT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.errorLines, IsEmpty());
    ASSERT_TRUE(seen.explainOpened) << "the first Enter did not press PLAY";
    EXPECT_NEAR(seen.explainClosedAt, PlayAt + 0.2, 0.05) << "the second Enter did not reach OKAY";
    EXPECT_NEAR(seen.wavesAt, PlayAt + 0.7, 0.05) << "the game did not start";
}

}  // namespace
}  // namespace murk::testing
