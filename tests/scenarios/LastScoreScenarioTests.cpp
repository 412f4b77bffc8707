// The last score through a whole game of the real program, headless: a returning player plays
// until the first ghost, turns the continue down with Escape, and is back in the menu. The look
// before every tick writes down whether a player could see the last score, and where it and the
// game's own score label were drawn.
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/character/MainCharacterBehaviour.h"
#include "scenarios/ScenarioRun.h"
#include "scenarios/ShownOnScreen.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

namespace murk::testing {
namespace {

constexpr double PlayAt = 0.5;

struct Tick {
    double time = 0;
    bool dead = false;
    bool lastShown = false;
    bool scoreLabelShown = false;
    engine::UIRect::PixelRect last, scoreLabel;
    std::string lastText;
};

TEST(LastScore, ShowsFromTheDeathOnNeverDuringPlayAndInTheGameScoresOwnPlace) {
    std::string escapes;  // turns the continue down whenever it is asked
    for (int second = 2; second < 90; ++second) escapes += ScenarioRun::Press(second, "escape");
    std::vector<Tick> ticks;
    double menuBackAt = -1;
    ScenarioRun run;
    run.Preferences({{"HighScore", 12}, {"Coins", 0}})
        .Input(ScenarioRun::Line(PlayAt, "tap PlayButton") + escapes)
        .EveryTick([&](engine::Scene& scene, engine::InputFrame&) {
            const engine::SceneObject& last = *scene.Find("Canvas/Menu/BestScorePanel/LastScore/LastScoreText");
            const engine::SceneObject& label = *scene.Find("Canvas/InGame/ScoreLabel");
            Tick t;
            t.time = engine::Time::GameTime();
            t.dead = scene.Find("Stage/Character")->GetComponent<MainCharacterBehaviour>()->IsDead();
            t.lastShown = ShownOnScreen(last);
            t.scoreLabelShown = ShownOnScreen(label);
            t.last = last.GetComponent<engine::UIRect>()->ScreenRect();
            t.scoreLabel = label.GetComponent<engine::UIRect>()->ScreenRect();
            t.lastText = last.GetComponent<engine::Text>()->GetText();
            ticks.push_back(t);
            if (menuBackAt < 0 && t.time > PlayAt + 1 && ShownOnScreen(*scene.Find("Canvas/Menu/Buttons/PlayButton")))
                menuBackAt = t.time;
        });
    const ScenarioResult result = run.Play(90.0);
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.errorLines, ::testing::IsEmpty());
    ASSERT_EQ(result.report.at("games").size(), 1u);
    const std::string score = std::to_string(result.report.at("games").at(0).at("score").get<int>());

    double deathAt = -1;
    for (const Tick& t : ticks)
        if (t.dead) {
            deathAt = t.time;
            break;
        }
    ASSERT_GT(deathAt, PlayAt) << "the character never died in 90 seconds";
    ASSERT_GT(menuBackAt, deathAt) << "the menu never came back";

    for (const Tick& t : ticks) {
        if (t.time > PlayAt && t.time < deathAt) {
            ASSERT_FALSE(t.lastShown) << "the last score shows during play, at " << t.time;
        } else if (t.time > deathAt) {
            // From the death on: at the question and in the menu after it.
            ASSERT_TRUE(t.lastShown) << "the last score is not seen at " << t.time;
            ASSERT_EQ(t.lastText, score) << "at " << t.time;
        }
        // It takes the game's score label's place, so the one number never shows twice.
        if (t.lastShown && t.scoreLabelShown) {
            ASSERT_NEAR(t.last.x, t.scoreLabel.x, 0.5) << "at " << t.time;
            ASSERT_NEAR(t.last.y, t.scoreLabel.y, 0.5) << "at " << t.time;
            ASSERT_NEAR(t.last.w, t.scoreLabel.w, 0.5) << "at " << t.time;
        }
    }
}

}  // namespace
}  // namespace murk::testing
