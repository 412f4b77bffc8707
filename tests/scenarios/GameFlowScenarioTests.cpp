// Whole games of the real program on the real scene, run headless in this process through
// input files, checked against the run's report, the preferences file in the data folder, and
// what the screen showed at every tick (a probe in the bot's place samples the scene before
// each tick and never touches the input).
//
// Deaths depend on the seed and on the waves' tables, which are tuned elsewhere; so a scenario
// that must answer a question after a death first plays the game without the answer, finds the
// death's time, and then plays the very same game again with the answer added to the input.
// The same seed and the same input up to that time give the same game, tick for tick.
#include "GameSettings.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"
#include "game/character/MainCharacterBehaviour.h"
#include "game/analytics/IAnalyticEvents.h"
#include "game/audio/IAudioService.h"
#include "game/elements/spawning/SpawningSystem.h"
#include "game/generic/ServiceLocator.h"
#include "game/movement/LateralMovement.h"
#include "game/ui/UIContinuePanel.h"
#include "scenarios/ScenarioRun.h"
#include "scenarios/ShownOnScreen.h"
#include "support/Files.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace murk::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double Tick = 1.0 / 60.0;
constexpr double TapAt = 0.5;  // when the scripts press Play

// What the screen and the game showed before one tick.
struct Sample {
    double time = 0.0;
    bool explainOpen = false;
    bool continueOpen = false;
    bool menuButtonsOpen = false;
    bool bestScoreOpen = false;
    bool lastScoreShown = false;
    bool hintShown = false;
    bool audioOffShown = false;
    bool dead = false;
    Direction direction = Direction::None;
    float characterX = 0.0f;
    int wave = 0;
    std::string leftText, rightText, priceText, lastScoreText, coinText, bestText;
    engine::Color priceColor;
    bool payInteractable = true;
    std::optional<int> storedCoins;  // read from preferences.json when the continue panel just closed
};

std::optional<int> StoredInt(const fs::path& preferences, const char* key) {
    const std::string text = ReadFile(preferences);
    if (text.empty()) return std::nullopt;
    const json stored = json::parse(text);
    if (!stored.contains(key)) return std::nullopt;
    return stored.at(key).get<int>();
}

bool Same(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The scene's objects as main.json names them.
class Probe {
public:
    Probe(engine::Scene& scene, fs::path preferences) : m_scene(scene), m_preferences(std::move(preferences)) {}

    Sample Take() {
        Sample s;
        s.time = engine::Time::GameTime();
        s.explainOpen = Tween("Canvas/InGame/ExplainPanel").IsOpen();
        s.continueOpen = Tween("Canvas/InGame/ContinuePanel").IsOpen();
        s.menuButtonsOpen = Tween("Canvas/Menu/Buttons").IsOpen();
        s.bestScoreOpen = Tween("Canvas/Menu/BestScorePanel").IsOpen();
        s.lastScoreShown = ShownOnScreen(Object("Canvas/Menu/BestScorePanel/LastScore"));
        s.hintShown = Object("Canvas/InGame/ControlsHint").ActiveSelf();
        s.audioOffShown = Object("Canvas/Menu/Buttons/AudioButton/AudioOff").ActiveSelf();
        engine::SceneObject& character = Object("Stage/Character");
        s.dead = character.GetComponent<MainCharacterBehaviour>()->IsDead();
        s.direction = character.GetComponent<LateralMovement>()->CurrentDirection();
        s.characterX = character.GetTransform().Position().x;
        s.wave = Object("Spawning").GetComponent<SpawningSystem>()->CurrentWaveNum();
        s.leftText = Label("Canvas/InGame/ControlsHint/LeftText").GetText();
        s.rightText = Label("Canvas/InGame/ControlsHint/RightText").GetText();
        s.priceText = Label("Canvas/InGame/ContinuePanel/PriceText").GetText();
        s.priceColor = Label("Canvas/InGame/ContinuePanel/PriceText").GetColor();
        s.payInteractable = Object("Canvas/InGame/ContinuePanel/ContinueOkayButton").GetComponent<engine::Button>()->Interactable();
        s.lastScoreText = Label("Canvas/Menu/BestScorePanel/LastScore/LastScoreText").GetText();
        s.coinText = Label("Canvas/Menu/CoinPanel/CoinAmountText").GetText();
        s.bestText = Label("Canvas/Menu/BestScorePanel/BestScoreText").GetText();
        if (m_hadSample && m_lastContinueOpen && !s.continueOpen) s.storedCoins = StoredInt(m_preferences, "Coins");
        m_lastContinueOpen = s.continueOpen;
        m_hadSample = true;
        return s;
    }

    const UIContinuePanel& ContinuePanel() { return *Object("Canvas/InGame/ContinuePanel").GetComponent<UIContinuePanel>(); }

private:
    engine::SceneObject& Object(std::string_view path) {
        engine::SceneObject* object = m_scene.Find(path);
        if (!object) throw std::runtime_error("the scene has no " + std::string(path));
        return *object;
    }
    engine::UITween& Tween(std::string_view path) { return *Object(path).GetComponent<engine::UITween>(); }
    engine::Text& Label(std::string_view path) { return *Object(path).GetComponent<engine::Text>(); }

    engine::Scene& m_scene;
    fs::path m_preferences;
    bool m_hadSample = false;
    bool m_lastContinueOpen = false;
};

struct GameRun {
    int exitCode = -1;
    json report;
    json preferences;  // after the run
    std::vector<Sample> samples;
    std::vector<std::string> log;
    engine::Color canAffordColor, cannotAffordColor;

    // The first sample at or after `from` for which `holds` is true.
    const Sample* First(const std::function<bool(const Sample&)>& holds, double from = 0.0) const {
        for (const Sample& s : samples)
            if (s.time >= from - 1e-9 && holds(s)) return &s;
        return nullptr;
    }
    bool Any(const std::function<bool(const Sample&)>& holds, double from = 0.0, double until = 1e9) const {
        for (const Sample& s : samples)
            if (s.time >= from - 1e-9 && s.time <= until + 1e-9 && holds(s)) return true;
        return false;
    }
    const Sample& At(double time) const {
        for (const Sample& s : samples)
            if (s.time >= time - 1e-9) return s;
        return samples.back();
    }
    int LogCount(std::string_view text) const {
        int count = 0;
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos) ++count;
        return count;
    }
};

bool Dead(const Sample& s) { return s.dead; }

class GameFlowScenario : public ::testing::Test {
protected:
    fs::path Preferences() const { return m_run.DataFolder() / "preferences.json"; }
    void SeedPreferences(const json& values) { m_run.Preferences(values); }

    // One whole run of the program on the main scene, headless, with the given input lines; the
    // probe stands where the bot would and samples the scene before every tick.
    GameRun Play(const std::string& input, double quitAfterSeconds, std::uint64_t seed = 1) {
        GameRun run;
        std::optional<Probe> probe;
        m_run.Input(input).EveryTick([&](engine::Scene& scene, engine::InputFrame&) {
            if (!probe) {
                probe.emplace(scene, Preferences());
                run.canAffordColor = probe->ContinuePanel().canAffordColor;
                run.cannotAffordColor = probe->ContinuePanel().cannotAffordColor;
            }
            run.samples.push_back(probe->Take());
        });
        ScenarioResult result = m_run.Play(quitAfterSeconds, seed);
        m_run.EveryTick({});  // the look holds this call's locals
        run.exitCode = result.exitCode;
        run.report = std::move(result.report);
        run.preferences = std::move(result.preferences);
        run.log = std::move(result.infoLines);
        run.log.insert(run.log.end(), result.errorLines.begin(), result.errorLines.end());
        return run;
    }

    static std::string Line(double time, const std::string& event) {
        return std::to_string(time) + " " + event + "\n";
    }

    ScenarioRun m_run;
};

// ------------------------------------------------------------------ a new player

TEST_F(GameFlowScenario, ANewPlayerIsToldHowToPlayAndTheHintFollowsTheCharacter) {
    const std::string input = Line(TapAt, "tap PlayButton") + Line(2.0, "tap ExplainOkayButton") +
                              // turn left, then right again, then a jump: the hint must follow
                              Line(3.3, "down left") + Line(3.4, "up left") + Line(4.3, "down right") +
                              Line(4.4, "up right") + Line(5.0, "down right") + Line(5.1, "up right");
    const GameRun run = Play(input, 60.0);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.report.at("errors"), 0);

    // The explanation opens with the Play press, and nothing starts while it is up.
    const Sample* opened = run.First([](const Sample& s) { return s.explainOpen; });
    ASSERT_NE(opened, nullptr);
    EXPECT_NEAR(opened->time, TapAt, 3 * Tick);
    EXPECT_FALSE(run.Any([](const Sample& s) { return s.wave != 0 || s.direction != Direction::None; }, 0.0, 2.0));
    EXPECT_FALSE(run.Any([](const Sample& s) { return s.menuButtonsOpen; }, TapAt + 0.1, 2.0));

    // Waves and character start half a second after the okay press.
    const Sample* closed = run.First([](const Sample& s) { return !s.explainOpen; }, opened->time);
    ASSERT_NE(closed, nullptr);
    EXPECT_NEAR(closed->time, 2.0, 3 * Tick);
    const Sample* waves = run.First([](const Sample& s) { return s.wave == 1; });
    const Sample* running = run.First([](const Sample& s) { return s.direction == Direction::Right; });
    ASSERT_NE(waves, nullptr);
    ASSERT_NE(running, nullptr);
    EXPECT_NEAR(waves->time - closed->time, 0.5, 1.5 * Tick);
    EXPECT_NEAR(running->time, waves->time, 1e-9);
    EXPECT_FLOAT_EQ(run.At(waves->time - 0.1).characterX, opened->characterX);

    // While it runs, "JUMP" is over the half it runs toward and the turn over the other one;
    // the presses above and the walls turned it at least four times.
    const Sample* death = run.First(Dead, waves->time);
    ASSERT_NE(death, nullptr) << "the new player's character never died in a minute";
    int turns = 0;
    Direction last = Direction::Right;
    for (const Sample& s : run.samples) {
        if (s.time < waves->time || s.time >= death->time) continue;
        ASSERT_TRUE(s.hintShown) << "at " << s.time;
        if (s.direction == Direction::Left) {
            EXPECT_EQ(s.leftText, "JUMP") << "at " << s.time;
            EXPECT_EQ(s.rightText, "RIGHT") << "at " << s.time;
        } else {
            EXPECT_EQ(s.rightText, "JUMP") << "at " << s.time;
            EXPECT_EQ(s.leftText, "LEFT") << "at " << s.time;
        }
        if (s.direction != last) ++turns;
        last = s.direction;
    }
    EXPECT_GE(turns, 4);
    EXPECT_EQ(run.At(3.6).direction, Direction::Left);

    // The hint goes with the death, and the continue question comes up.
    EXPECT_FALSE(run.At(death->time + Tick).hintShown);
    EXPECT_TRUE(run.At(death->time + Tick).continueOpen);
    EXPECT_FALSE(run.Any([](const Sample& s) { return s.hintShown; }, death->time + Tick));
}

// ------------------------------------------------------------------ a death without the coins

TEST_F(GameFlowScenario, ADeathWithoutTheCoinsOffersTheContinueDisabledAndCloseEndsTheGame) {
    // A player with an empty purse who picks up fewer than four coins before the first death;
    // which seed gives such a game depends on the waves' tables, so the first seed that does is
    // used.
    const json seeded = {{"Coins", 0}, {"HighScore", 2}};
    const std::string start = Line(TapAt, "tap PlayButton");
    std::uint64_t seed = 0;
    std::optional<Sample> death;
    for (std::uint64_t candidate = 1; candidate <= 20 && !death; ++candidate) {
        SeedPreferences(seeded);
        const GameRun first = Play(start, 90.0, candidate);
        const Sample* dead = first.First(Dead, 1.0);
        if (dead && std::stoi(first.At(dead->time + 0.5).coinText) < 4) {
            seed = candidate;
            death = *dead;
        }
    }
    ASSERT_TRUE(death.has_value()) << "no seed up to 20 gives a death with the purse still short";

    // The same game, now answering the question: pay first (disabled, so nothing), then close.
    SeedPreferences(seeded);
    const double pay = death->time + 1.0, close = death->time + 1.5;
    const GameRun run = Play(start + Line(pay, "tap ContinueOkayButton") + Line(close, "tap ContinueCloseButton"),
                             close + 3.0, seed);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.report.at("errors"), 0);
    const Sample* sameDeath = run.First(Dead, 1.0);
    ASSERT_NE(sameDeath, nullptr);
    ASSERT_NEAR(sameDeath->time, death->time, 1e-9) << "the game did not repeat itself";

    // A returning player with coins short of the price: no explanation, the question shows "4"
    // in the cannot-afford colour and its pay button does not work.
    EXPECT_FALSE(run.Any([](const Sample& s) { return s.explainOpen; }));
    const Sample& asking = run.At(death->time + 0.9);
    ASSERT_TRUE(asking.continueOpen);
    EXPECT_EQ(asking.priceText, "4");
    EXPECT_TRUE(Same(asking.priceColor, run.cannotAffordColor));
    EXPECT_FALSE(Same(run.canAffordColor, run.cannotAffordColor));
    EXPECT_FALSE(asking.payInteractable);
    EXPECT_TRUE(asking.lastScoreShown);
    EXPECT_TRUE(asking.bestScoreOpen);
    EXPECT_TRUE(run.At(pay + 0.2).continueOpen) << "the disabled pay button answered";

    // Close: the game is over; the menu comes back half a second later with the last score.
    const Sample* closed = run.First([](const Sample& s) { return !s.continueOpen; }, death->time + 0.5);
    ASSERT_NE(closed, nullptr);
    EXPECT_NEAR(closed->time, close, 3 * Tick);
    EXPECT_FALSE(run.At(closed->time + 0.45).menuButtonsOpen);
    const Sample* menu = run.First([](const Sample& s) { return s.menuButtonsOpen; }, closed->time);
    ASSERT_NE(menu, nullptr);
    EXPECT_NEAR(menu->time - closed->time, 0.5, 1.5 * Tick);
    const json& game = run.report.at("games").at(0);
    EXPECT_EQ(menu->lastScoreText, std::to_string(game.at("score").get<int>()));
    EXPECT_TRUE(menu->lastScoreShown);
    EXPECT_TRUE(run.At(menu->time + 1.0).bestScoreOpen);

    EXPECT_EQ(run.report.at("games").size(), 1u);
    EXPECT_EQ(game.at("deaths"), 1);
    EXPECT_EQ(game.at("continued"), false);
    EXPECT_EQ(game.at("wave"), death->wave);
    // The purse kept what it had and what the game brought; the best is the better of the two.
    const int score = game.at("score").get<int>();
    EXPECT_EQ(run.preferences.at("Coins"), game.at("coins_collected").get<int>());
    EXPECT_LT(game.at("coins_collected").get<int>(), 4);
    EXPECT_EQ(run.preferences.at("HighScore"), std::max(2, score));
    EXPECT_EQ(run.report.at("coins"), run.preferences.at("Coins"));
    EXPECT_EQ(run.report.at("highscore"), run.preferences.at("HighScore"));
}

// ------------------------------------------------------------------ a returning player who pays

TEST_F(GameFlowScenario, AReturningPlayerPaysToContinueTheSameWaveAndTheSecondDeathEndsTheGame) {
    const json seeded = {{"Coins", 10}, {"HighScore", 12}};
    SeedPreferences(seeded);
    const std::string start = Line(TapAt, "tap PlayButton");
    const GameRun first = Play(start, 90.0);
    const Sample* death = first.First(Dead, 1.0);
    ASSERT_NE(death, nullptr) << "the character never died in 90 seconds";

    SeedPreferences(seeded);
    const double pay = death->time + 1.0;
    const GameRun run = Play(start + Line(pay, "tap ContinueOkayButton"), pay + 120.0);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.report.at("errors"), 0);

    // Up to the answer the two runs are one game, tick for tick.
    ASSERT_GT(first.samples.back().time, pay);
    for (std::size_t i = 0; i < run.samples.size() && run.samples[i].time < pay; ++i) {
        const Sample &a = first.samples.at(i), &b = run.samples[i];
        ASSERT_EQ(a.time, b.time);
        ASSERT_EQ(a.characterX, b.characterX) << "at " << a.time;
        ASSERT_EQ(a.dead, b.dead) << "at " << a.time;
        ASSERT_EQ(a.wave, b.wave) << "at " << a.time;
        ASSERT_EQ(a.coinText, b.coinText) << "at " << a.time;
    }

    // No explanation and no hint for a player this good; play starts with the Play press.
    EXPECT_FALSE(run.Any([](const Sample& s) { return s.explainOpen || s.hintShown; }));
    const Sample* waves = run.First([](const Sample& s) { return s.wave == 1; });
    ASSERT_NE(waves, nullptr);
    EXPECT_NEAR(waves->time, TapAt, 3 * Tick);

    // The question at the death, payable.
    const Sample& asking = run.At(death->time + 0.9);
    ASSERT_TRUE(asking.continueOpen);
    EXPECT_EQ(asking.priceText, "4");
    EXPECT_TRUE(Same(asking.priceColor, run.canAffordColor));
    EXPECT_TRUE(asking.payInteractable);

    // Paid: the purse shows four coins less and is stored at once, the character lives again
    // where it died, and the interrupted wave starts again from its beginning.
    const Sample* resumed = run.First([](const Sample& s) { return !s.continueOpen; }, death->time + 0.5);
    ASSERT_NE(resumed, nullptr);
    EXPECT_NEAR(resumed->time, pay, 3 * Tick);
    const int purseBefore = std::stoi(asking.coinText);
    EXPECT_EQ(run.At(resumed->time).coinText, std::to_string(purseBefore - 4));
    ASSERT_TRUE(resumed->storedCoins.has_value());
    EXPECT_EQ(*resumed->storedCoins, purseBefore - 4);
    EXPECT_FALSE(resumed->dead);
    EXPECT_NEAR(resumed->characterX, asking.characterX, 1e-4);
    EXPECT_EQ(resumed->wave, death->wave);
    EXPECT_FALSE(resumed->lastScoreShown);
    EXPECT_EQ(run.LogCount("Starting spawning routine"), 2);
    EXPECT_EQ(run.LogCount("Wave " + std::to_string(death->wave) + " has time"), 2);

    // The second death ends the game without a question.
    const Sample* second = run.First(Dead, resumed->time);
    ASSERT_NE(second, nullptr) << "the character never died again in two minutes";
    EXPECT_FALSE(run.Any([](const Sample& s) { return s.continueOpen; }, second->time));
    const Sample* menu = run.First([](const Sample& s) { return s.menuButtonsOpen; }, second->time);
    ASSERT_NE(menu, nullptr);
    EXPECT_NEAR(menu->time - second->time, 0.5, 1.5 * Tick);

    const json& game = run.report.at("games").at(0);
    EXPECT_EQ(run.report.at("games").size(), 1u);
    EXPECT_EQ(game.at("deaths"), 2);
    EXPECT_EQ(game.at("continued"), true);
    EXPECT_EQ(game.at("wave"), second->wave);
    EXPECT_EQ(menu->lastScoreText, std::to_string(game.at("score").get<int>()));
    EXPECT_EQ(run.preferences.at("Coins"), 10 - 4 + game.at("coins_collected").get<int>());
    EXPECT_EQ(run.preferences.at("HighScore"), std::max(12, game.at("score").get<int>()));
}

// ------------------------------------------------------------------ the music switch and the links

TEST_F(GameFlowScenario, MutingInTheMenuLastsIntoTheNextStart) {
    const GameRun muting = Play(Line(TapAt, "tap AudioButton"), 1.5);
    ASSERT_EQ(muting.exitCode, 0);
    EXPECT_FALSE(muting.At(0.2).audioOffShown);
    EXPECT_TRUE(muting.At(1.0).audioOffShown);
    EXPECT_EQ(muting.report.at("music").at("volume"), 0.0);
    EXPECT_EQ(muting.preferences.at("IsAudioMuted"), 1);

    const GameRun again = Play("", 1.0);
    ASSERT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.report.at("music").at("clip"), "music/menu_loop.ogg");
    EXPECT_EQ(again.report.at("music").at("volume"), 0.0);
    EXPECT_TRUE(again.At(Tick).audioOffShown);
    EXPECT_TRUE(again.At(0.9).audioOffShown);
    EXPECT_EQ(again.report.at("errors"), 0);
    // Two runs in one process: the slots never point into a scene that is gone.
    EXPECT_EQ(ServiceLocator<IAudioService>::Service, nullptr);
    EXPECT_EQ(ServiceLocator<IWaveInfoService>::Service, nullptr);
}

TEST_F(GameFlowScenario, TheFeedbackAndStoreLinksAreOpenedExactlyAsBuilt) {
    const GameRun run = Play(Line(TapAt, "tap EmailButton") + Line(TapAt + 0.3, "tap RankButton"), 1.5);
    ASSERT_EQ(run.exitCode, 0);
    const std::string email = "mailto:" + std::string(settings::FeedbackEmail) +
                              "?subject=Murkhollow&body=Hey developers, this is my suggestion for the game...";
    const std::string store = "https://" + std::string(settings::StoreHost) + "/store/apps/details?id=" +
                              std::string(settings::PackageId);
    EXPECT_EQ(run.report.at("links"), json::array({email, store}));
    // The menu's music at the scene's menu volume, written as the scene gives it.
    EXPECT_EQ(run.report.at("music").at("clip"), "music/menu_loop.ogg");
    EXPECT_EQ(run.report.at("music").at("volume"), 0.6);
    // A menu button is not a game: nothing started.
    EXPECT_TRUE(run.report.at("games").empty());
    EXPECT_FALSE(run.Any([](const Sample& s) { return s.wave != 0; }));
}

// ------------------------------------------------------------------ the keyboard alone

TEST_F(GameFlowScenario, AGameFromTheMenuToTheLeaderboardAndBackWithTheKeyboardAlone) {
    auto press = [](double time, const char* key) {
        return Line(time, std::string("key-down ") + key) + Line(time + 0.1, std::string("key-up ") + key);
    };
    // Enter plays, Enter okays the explanation; the arrows run the game.
    const std::string start = press(TapAt, "accept") + press(2.0, "accept") + press(3.3, "left") + press(4.3, "right");
    const GameRun first = Play(start, 60.0);
    const Sample* explained = first.First([](const Sample& s) { return s.explainOpen; });
    ASSERT_NE(explained, nullptr) << "Enter did not press Play";
    EXPECT_NEAR(explained->time, TapAt, 3 * Tick);
    EXPECT_TRUE(first.Any([](const Sample& s) { return s.direction == Direction::Left; }, 3.3, 4.3))
        << "the left arrow did not turn the character";
    const Sample* death = first.First(Dead, 2.5);
    ASSERT_NE(death, nullptr) << "the character never died in a minute";

    // Escape turns the continue down; the menu comes back and, after a first best, the
    // leaderboard over it, which Enter closes; the next Enter plays again.
    const double escapeAt = death->time + 1.0;
    const GameRun run = Play(start + press(escapeAt, "escape") + press(escapeAt + 2.0, "accept") +
                                 press(escapeAt + 3.0, "accept"),
                             escapeAt + 4.0);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.report.at("errors"), 0);
    EXPECT_FALSE(run.At(escapeAt + 0.2).continueOpen) << "Escape did not close the continue question";
    ASSERT_EQ(run.report.at("games").size(), 2u) << run.report.dump();
    EXPECT_EQ(run.report.at("games").at(0).at("continued"), false);
    EXPECT_GT(run.report.at("highscore").get<int>(), 0) << "no first best, so no leaderboard to close";
    EXPECT_TRUE(run.Any([](const Sample& s) { return s.explainOpen || s.wave == 1; }, escapeAt + 3.0))
        << "the second game did not start";
}

}  // namespace
}  // namespace murk::testing
