// The autoplay players on a small stage of their own (tests/data/autoplay/stage.json: walls,
// the character with the touch input and the player's rules, the wave scheduler's object, and
// the menu's and panels' buttons): the bot lives through ghosts that kill a character left to
// itself and jumps for a pumpkin out of the running's reach, it taps the button each screen asks
// for and nothing while the character runs, and the random presser presses the same way for the
// same seed.
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/ComponentCatalogue.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/character/MainCharacterBehaviour.h"
#include "game/elements/ElementComponents.h"
#include "game/elements/spawning/LateralSpawner.h"
#include "game/player/PlayerComponents.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerProgress.h"
#include "game/player/input/TouchPlayerInput.h"
#include "tests/game/fakes/FakeControlDisplay.h"
#include "tests/game/fakes/FakeInteractionRequester.h"
#include "tests/game/fakes/FakeSocialPlatform.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace murk::testing {
namespace {

const engine::ComponentCatalogue& Catalogue() {
    static engine::ComponentCatalogue catalogue;
    static const bool filled = [] {
        engine::RegisterEngineComponents(catalogue);
        RegisterPlayerComponents(catalogue);
        RegisterElementComponents(catalogue);
        return true;
    }();
    (void)filled;
    return catalogue;
}

// The rows and sides of the game's waves (templates/waves.json).
constexpr float LowRow = -2.55f;
constexpr float MidRow = -1.65f;
constexpr float TopRow = -0.75f;
constexpr float HiddenX = 5.5f;
constexpr float StopX = 3.6f;

// One stage with the player's rules, and an autoplay player when asked for. Built afresh for
// every run, with the engine's clock, queue, input and random sequence reset.
class World {
public:
    World() {
        engine::Time::Reset();
        engine::MainThread::Clear();
        engine::Input::Clear();
        engine::Random::Seed(20261222);
        engine::Screen::SetSize(1080, 1920);
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        engine::Assets::SetRoot(MURK_SOURCE_ASSETS);
        engine::LoadScene(scene, std::string(MURK_TEST_DATA) + "/autoplay/stage.json", Catalogue());
        character = scene.Find("Stage/Character")->GetComponent<MainCharacterBehaviour>();
        progress = std::make_unique<PlayerProgress>(social);
        controller = std::make_unique<PlayerController>(*scene.Find("Input")->GetComponent<TouchPlayerInput>(),
                                                        *character, *progress, requester, display);
        for (const char* name : {AutoplayBot::PlayButton, AutoplayBot::ExplainOkayButton, AutoplayBot::ContinueOkayButton,
                                 AutoplayBot::ContinueCloseButton, AutoplayBot::LeaderboardCloseButton}) {
            engine::SceneObject* object = scene.Find(std::string("Canvas/") + name);
            // A panel goes away when one of its buttons is pressed; the continue panel has two.
            const bool continuePanel = std::string(name).rfind("Continue", 0) == 0;
            (void)object->GetComponent<engine::Button>()->OnClick().Subscribe([this, name, object, continuePanel] {
                ++clicks[name];
                object->SetActive(false);
                if (continuePanel) {
                    scene.Find(std::string("Canvas/") + AutoplayBot::ContinueOkayButton)->SetActive(false);
                    scene.Find(std::string("Canvas/") + AutoplayBot::ContinueCloseButton)->SetActive(false);
                }
            });
        }
    }
    ~World() {
        controller.reset();
        engine::MainThread::Clear();
        engine::Input::Clear();
        engine::Log::SetSink({});
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void WithPlayer(AutoplayKind kind, std::uint64_t seed = 0) { player = std::make_unique<AutoplayBot>(scene, kind, seed); }

    void Show(const char* button, bool interactable = true) {
        engine::SceneObject* object = scene.Find(std::string("Canvas/") + button);
        object->SetActive(true);
        object->GetComponent<engine::Button>()->SetInteractable(interactable);
    }

    // A ghost of the waves' template sliding in at a row from a side, as the lateral spawning
    // system sends one.
    void SendGhost(float row, bool fromRight) {
        engine::SceneObject& ghost = scene.Instantiate(engine::Assets::GetTemplate("templates/ghost.json"), scene.Find("Spawning"));
        const float side = fromRight ? 1.0f : -1.0f;
        ghost.GetComponent<LateralSpawner>()->Spawn(fromRight ? Direction::Left : Direction::Right, row, side * HiddenX,
                                                    side * StopX);
    }

    // A flying pumpkin on the top row, which only a jump reaches.
    void SendFlyingPumpkin(bool fromRight) {
        engine::SceneObject& pumpkin =
            scene.Instantiate(engine::Assets::GetTemplate("templates/flying_pumpkin.json"), scene.Find("Spawning"));
        const float side = fromRight ? 1.0f : -1.0f;
        pumpkin.GetComponent<LateralSpawner>()->Spawn(fromRight ? Direction::Left : Direction::Right, TopRow,
                                                      side * HiddenX, side * StopX);
    }

    // One tick as the loop runs it: the player's input first.
    void Tick() {
        engine::InputFrame frame;
        if (player) player->Apply(frame);
        fingerEvents.insert(fingerEvents.end(), frame.fingers.begin(), frame.fingers.end());
        engine::Input::Sample(frame);
        scene.Tick();
    }
    void Run(double seconds) {
        const auto ticks = static_cast<int>(seconds / engine::Time::FrameTime());
        for (int i = 0; i < ticks; ++i) Tick();
    }

    engine::Scene scene;
    MainCharacterBehaviour* character = nullptr;
    FakeSocialPlatform social;
    FakeInteractionRequester requester;
    FakeControlDisplay display;
    std::unique_ptr<PlayerProgress> progress;
    std::unique_ptr<PlayerController> controller;
    std::unique_ptr<AutoplayBot> player;
    std::map<std::string, int> clicks;
    std::vector<engine::InputFrame::FingerEvent> fingerEvents;
};

struct Ghost {
    double at;  // seconds after the game starts
    float row;
    bool fromRight;
};
struct GhostCase {
    const char* name;
    std::vector<Ghost> ghosts;
};

// Runs a game with the ghosts sent at their times; true when the character is still alive
// after every ghost has crossed the stage.
bool Survives(World& world, const GhostCase& c) {
    world.controller->Play(true);
    std::size_t next = 0;
    for (int tick = 0; tick < 9 * 60; ++tick) {
        while (next < c.ghosts.size() && c.ghosts[next].at * 60.0 <= tick) {
            world.SendGhost(c.ghosts[next].row, c.ghosts[next].fromRight);
            ++next;
        }
        world.Tick();
        if (world.character->IsDead()) return false;
    }
    return true;
}

class BotAgainstGhosts : public ::testing::TestWithParam<GhostCase> {};

TEST_P(BotAgainstGhosts, LivesWhereTheCharacterLeftToItselfDies) {
    {
        World alone;
        EXPECT_FALSE(Survives(alone, GetParam())) << "the ghosts here must be a threat";
    }
    World world;
    world.WithPlayer(AutoplayKind::Bot);
    EXPECT_TRUE(Survives(world, GetParam()));
    EXPECT_GT(world.player->Done().jumps + world.player->Done().turns, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BotAgainstGhosts,
    ::testing::Values(GhostCase{"LowGhostAhead", {{0.0, LowRow, true}}},
                      GhostCase{"LowGhostFromBehind", {{0.0, LowRow, false}}},
                      GhostCase{"LowGhostsFromBothSides", {{0.0, LowRow, true}, {0.4, LowRow, false}}},
                      GhostCase{"LowGhostThenAMidGhostOverhead", {{0.0, LowRow, true}, {1.0, MidRow, false}}},
                      GhostCase{"AGhostEverySecond",
                                {{0.0, LowRow, true}, {1.0, LowRow, false}, {2.0, MidRow, true}, {3.0, LowRow, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BotForPickups, JumpsForAFlyingPumpkinTheCharacterLeftToItselfRunsUnder) {
    const auto score = [](bool withBot) {
        World world;
        if (withBot) world.WithPlayer(AutoplayKind::Bot);
        world.controller->Play(true);
        world.SendFlyingPumpkin(true);
        world.Run(6.0);
        return world.progress->CurrentScore();
    };
    EXPECT_EQ(score(false), 0);
    EXPECT_GT(score(true), 0);
}

struct ScreenCase {
    const char* name;
    std::vector<std::pair<const char*, bool>> shown;  // button, interactable
    const char* expected;
};

class BotOnScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(BotOnScreens, TapsTheButtonTheScreenAsksForOnce) {
    World world;
    world.WithPlayer(AutoplayKind::Bot);
    world.Run(0.2);
    for (const auto& [button, interactable] : GetParam().shown) world.Show(button, interactable);
    world.Run(2.0);
    EXPECT_EQ(world.clicks[GetParam().expected], 1);
    int all = 0;
    for (const auto& [name, count] : world.clicks) all += count;
    EXPECT_EQ(all, 1) << "only the expected button is pressed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BotOnScreens,
    ::testing::Values(ScreenCase{"Menu", {{AutoplayBot::PlayButton, true}}, AutoplayBot::PlayButton},
                      ScreenCase{"Explanation", {{AutoplayBot::ExplainOkayButton, true}}, AutoplayBot::ExplainOkayButton},
                      ScreenCase{"ContinueItCanPayFor",
                                 {{AutoplayBot::ContinueOkayButton, true}, {AutoplayBot::ContinueCloseButton, true}},
                                 AutoplayBot::ContinueOkayButton},
                      ScreenCase{"ContinueItCannotPayFor",
                                 {{AutoplayBot::ContinueOkayButton, false}, {AutoplayBot::ContinueCloseButton, true}},
                                 AutoplayBot::ContinueCloseButton},
                      ScreenCase{"Leaderboard", {{AutoplayBot::LeaderboardCloseButton, true}}, AutoplayBot::LeaderboardCloseButton}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BotOnScreens, ClosesTheLeaderboardOverTheMenuBeforePlaying) {
    World world;
    world.WithPlayer(AutoplayKind::Bot);
    world.Show(AutoplayBot::PlayButton);
    world.Run(0.1);
    world.Show(AutoplayBot::LeaderboardCloseButton);  // opened over the menu a little later
    world.Run(3.0);
    EXPECT_EQ(world.player->Done().taps,
              (std::vector<std::string>{AutoplayBot::LeaderboardCloseButton, AutoplayBot::PlayButton}));
    EXPECT_EQ(world.clicks[AutoplayBot::PlayButton], 1);
}

TEST(BotOnScreens, TapsNothingWhileTheCharacterRuns) {
    World world;
    world.WithPlayer(AutoplayKind::Bot);
    world.controller->Play(true);
    world.Show(AutoplayBot::PlayButton);
    world.Run(2.0);
    EXPECT_EQ(world.clicks[AutoplayBot::PlayButton], 0);
    EXPECT_TRUE(world.player->Done().taps.empty());
}

TEST(RandomPresser, PressesBothHalvesTheSameWayForTheSameSeed) {
    const auto presses = [](std::uint64_t seed) {
        World world;
        world.WithPlayer(AutoplayKind::RandomPresser, seed);
        world.controller->Play(true);
        world.Run(6.0);
        std::vector<std::pair<int, bool>> downs;  // finger, and whether it pressed or lifted
        for (const auto& event : world.fingerEvents)
            downs.emplace_back(event.fingerId, event.kind == engine::InputFrame::FingerEvent::Kind::Down);
        return downs;
    };
    const auto first = presses(7);
    EXPECT_EQ(first, presses(7));
    EXPECT_NE(first, presses(8));
    int left = 0, right = 0;
    for (const auto& [finger, down] : first) {
        left += finger == AutoplayBot::LeftFinger && down;
        right += finger == AutoplayBot::RightFinger && down;
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

}  // namespace
}  // namespace murk::testing
