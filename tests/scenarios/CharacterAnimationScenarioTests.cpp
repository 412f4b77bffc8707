// The character of the real scene as its animator shows it through whole games, run headless in
// this process: the appearance at every start plays once and hands over to running, a jump shows
// the jump, and a death falls and holds its last picture until the next game brings it back.
// The time of the death depends on the waves' tables, so the game is first played to find it and
// then played again, tick for tick the same, with the answers after the death added.
#include "app/Run.h"
#include "app/RunHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "game/character/MainCharacterBehaviour.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace murk::testing {
namespace {

namespace fs = std::filesystem;

constexpr double Tick = 1.0 / 60.0;
constexpr double PlayAt = 0.5;
constexpr double JumpAt = 1.5;  // running right, well before the right wall
const std::string SpawnFrames[] = {"sprites/character_spawn_0.png", "sprites/character_spawn_1.png",
                                   "sprites/character_spawn_2.png"};
const std::string LastDieFrame = "sprites/character_die_2.png";

// The character before one tick: what the animator plays and shows, and what the game says.
struct Sample {
    double time = 0.0;
    std::string state;
    std::string sprite;
    bool jumping = false;  // the "IsJumping" parameter
    bool dead = false;
};

std::string Line(double time, const std::string& event) { return std::to_string(time) + " " + event + "\n"; }

class CharacterAnimationScenario : public ::testing::Test {
protected:
    std::vector<Sample> Play(const std::string& input, double quitAfterSeconds) {
        // A player past the first games: no explanation, no hint, and no new best to open the
        // leaderboard over the menu.
        std::ofstream(data.Path() / "preferences.json") << R"({"Coins": 0, "HighScore": 1000})";
        const fs::path inputFile = data.Path() / "input.txt";
        std::ofstream(inputFile) << input;

        Options options;
        options.headless = true;
        options.seed = 1;
        options.dataDir = data.Path().string();
        options.inputFile = inputFile.string();
        options.quitAfterSeconds = quitAfterSeconds;
        options.playerName = "scenario";
        options.analytics = false;
        options.autoplay = true;  // the probe stands where the bot would and never presses

        std::vector<Sample> samples;
        RunHooks hooks = RunHooks::Default();
        hooks.makeAutoplay = [&samples](engine::Scene& scene) -> engine::Application::InputHook {
            engine::SceneObject* character = scene.Find("Stage/Character");
            if (!character) throw std::runtime_error("the scene has no Stage/Character");
            return [&samples, character](engine::InputFrame&) {
                const auto* animator = character->GetComponent<engine::Animator>();
                const auto* renderer = character->GetComponent<engine::SpriteRenderer>();
                samples.push_back({engine::Time::GameTime(), animator->CurrentStateName(),
                                   renderer->sprite ? renderer->sprite->path : std::string(),
                                   animator->GetBool(MainCharacterBehaviour::IsJumpingAnimation),
                                   character->GetComponent<MainCharacterBehaviour>()->IsDead()});
            };
        };
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        const int exitCode = murk::Run(options, hooks);
        engine::Log::SetSink({});
        EXPECT_EQ(exitCode, 0);
        return samples;
    }

    static std::optional<std::size_t> First(const std::vector<Sample>& samples, double from, auto holds) {
        for (std::size_t i = 0; i < samples.size(); ++i)
            if (samples[i].time >= from - 1e-9 && holds(samples[i])) return i;
        return std::nullopt;
    }

    // The appearance starting at sample `start`: its three pictures for 10 ticks each, then
    // running. Returns the index of the first sample after it.
    static std::size_t ExpectAppearance(const std::vector<Sample>& samples, std::size_t start) {
        for (std::size_t tick = 0; tick < 30; ++tick) {
            const Sample& s = samples.at(start + tick);
            EXPECT_EQ(s.state, "Spawn") << "at " << s.time;
            EXPECT_EQ(s.sprite, SpawnFrames[tick / 10]) << "at " << s.time;
        }
        const Sample& after = samples.at(start + 30);
        EXPECT_EQ(after.state, "Run") << "at " << after.time << ": the appearance did not hand over to running";
        return start + 30;
    }

    TempFolder data;
};

TEST_F(CharacterAnimationScenario, AppearsRunsJumpsFallsAndHoldsAndAppearsAgainInTheNextGame) {
    const std::string start = Line(PlayAt, "tap PlayButton") + Line(JumpAt, "down right") + Line(JumpAt + 0.05, "up right");
    const std::vector<Sample> first = Play(start, 120.0);
    const auto death = First(first, PlayAt, [](const Sample& s) { return s.dead; });
    ASSERT_TRUE(death) << "the character never died in two minutes";
    const double diedAt = first[*death].time;

    // Declining the continue ends the game; the menu is back half a second later.
    const double newGameAt = diedAt + 3.0;
    const std::vector<Sample> run = Play(start + Line(diedAt + 1.0, "tap ContinueCloseButton") +
                                             Line(newGameAt, "tap PlayButton"),
                                         newGameAt + 2.0);
    ASSERT_GT(run.size(), static_cast<std::size_t>((newGameAt + 1.5) / Tick));

    // Standing on the stage under the menu until the game starts, then the appearance.
    const auto appears = First(run, 0.0, [](const Sample& s) { return s.state != "Idle"; });
    ASSERT_TRUE(appears);
    EXPECT_NEAR(run[*appears].time, PlayAt, 3 * Tick);
    const std::size_t running = ExpectAppearance(run, *appears);

    // Alive, it shows the jump exactly while it jumps (the animator reads the parameter a tick late).
    int jumpTicks = 0;
    for (std::size_t i = running + 1; i < run.size() && !run[i].dead && !run[i - 1].dead; ++i) {
        const Sample& s = run[i];
        const bool jumping = s.jumping && run[i - 1].jumping;
        const bool grounded = !s.jumping && !run[i - 1].jumping;
        if (jumping) {
            EXPECT_EQ(s.state, "Jump") << "at " << s.time;
        }
        if (grounded) {
            EXPECT_EQ(s.state, "Run") << "at " << s.time;
        }
        if (s.state == "Jump") ++jumpTicks;
    }
    EXPECT_GT(jumpTicks, 10) << "the jump at " << JumpAt << " s was never shown";

    // Dead: it falls and holds the last picture under the continue question and the menu.
    const auto dead = First(run, PlayAt, [](const Sample& s) { return s.dead; });
    ASSERT_TRUE(dead);
    EXPECT_NEAR(run[*dead].time, diedAt, 1e-9) << "the second run is not the same game";
    const auto again = First(run, newGameAt, [](const Sample& s) { return s.state == "Spawn"; });
    ASSERT_TRUE(again) << "the new game did not bring the character back";
    for (std::size_t i = *dead + 1; i < *again; ++i) {
        ASSERT_EQ(run[i].state, "Dead") << "at " << run[i].time;
        if (run[i].time >= diedAt + 0.5) {
            ASSERT_EQ(run[i].sprite, LastDieFrame) << "at " << run[i].time;
        }
    }
    EXPECT_GT(run[*again].time, newGameAt - Tick);
    EXPECT_LT(run[*again].time, newGameAt + 0.2);
    ExpectAppearance(run, *again);
}

}  // namespace
}  // namespace murk::testing
