// The player's rules over whole games on the test stage: pickups into score and coins, a ghost
// into a death, the one paid continue, the game over, what reaches the analytics sink (in order,
// with its arguments) and the controls hint for new players.
#include "tests/game/player/PlayerStage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace murk::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct Pickups {
    int score = 0;
    int coins = 0;
};

struct DeathCase {
    const char* name;
    int storedHighscore;
    int storedCoins;
    Pickups beforeDeath;
    bool pays;              // the answer to the continue question
    Pickups afterContinue;  // picked up after a paid continue, before the next death
    bool canAfford;         // as the question was asked
    std::vector<std::string> analytics;
    std::vector<std::string> events;
    int highscore;  // after the game, kept and stored
    int coins;
};

const DeathCase kDeathCases[] = {
    {"FewCoinsTheContinueIsStillOfferedThenTurnedDown", 5, 2, {3, 1}, false, {}, false,
     {"MatchStarted(5, 2, false)", "CharacterHit(3, 3, 2, Ghost)", "DidntContinueWhenCoinsAreEnough(3, 5, 3, 4, 2, 1)",
      "ScoreSubmitted(3, 5, 3, 1, 2, 1)"},
     {"Dead", "GameOver"}, 5, 3},
    {"FewCoinsAYesIsRefusedByThePurse", 5, 2, {3, 1}, true, {}, false,
     {"MatchStarted(5, 2, false)", "CharacterHit(3, 3, 2, Ghost)", "DidntContinueWhenCoinsAreEnough(3, 5, 3, 4, 2, 1)",
      "ScoreSubmitted(3, 5, 3, 1, 2, 1)"},
     {"Dead", "GameOver"}, 5, 3},
    {"EnoughCoinsTurnedDown", 5, 6, {}, false, {}, true,
     {"MatchStarted(5, 6, false)", "CharacterHit(0, 6, 2, Ghost)", "DidntContinueWhenCoinsAreEnough(0, 5, 6, 4, 2, 1)",
      "ScoreSubmitted(0, 5, 6, 0, 2, 1)"},
     {"Dead", "GameOver"}, 5, 6},
    {"ExactlyFourCoinsPayDownToZero", 5, 4, {2, 0}, true, {}, true,
     {"MatchStarted(5, 4, false)", "CharacterHit(2, 4, 2, Ghost)", "PaidToContinue(2, 5, 0, 4, 2, 1)",
      "CharacterHit(2, 0, 3, Ghost)", "ScoreSubmitted(2, 5, 0, 0, 3, 2)"},
     {"Dead", "Respawned", "Dead", "GameOver"}, 5, 0},
    {"APaidContinueKeepsScoreCoinsAndDeathsIntoANewBest", 5, 4, {4, 2}, true, {3, 1}, true,
     {"MatchStarted(5, 4, false)", "CharacterHit(4, 6, 2, Ghost)", "PaidToContinue(4, 5, 2, 4, 2, 1)",
      "CharacterHit(7, 3, 3, Ghost)", "ScoreSubmitted(7, 5, 3, 3, 3, 2)"},
     {"Dead", "Respawned", "Dead", "GameOver"}, 7, 3},
    {"CoinsPickedUpAfterAPaidContinueAreKept", 5, 4, {}, true, {0, 4}, true,
     {"MatchStarted(5, 4, false)", "CharacterHit(0, 4, 2, Ghost)", "PaidToContinue(0, 5, 0, 4, 2, 1)",
      "CharacterHit(0, 4, 3, Ghost)", "ScoreSubmitted(0, 5, 4, 4, 3, 2)"},
     {"Dead", "Respawned", "Dead", "GameOver"}, 5, 4},
};

class DeathTest : public PlayerStageTest, public ::testing::WithParamInterface<DeathCase> {
protected:
    void PickUp(const Pickups& pickups) {
        if (pickups.score > 0) {
            PickupOnCharacter(CollectibleType::Score, pickups.score);
            Step();
        }
        if (pickups.coins > 0) {
            PickupOnCharacter(CollectibleType::HardCurrency, pickups.coins);
            Step();
        }
    }
    void Die() {
        GhostOnCharacter();
        Step();
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const std::string& entry : journal) names.push_back(entry.substr(0, entry.find('@')));
        return names;
    }
};

TEST_P(DeathTest, PlaysTheGameToItsEnd) {
    const DeathCase& c = GetParam();
    Compose(c.storedHighscore, c.storedCoins);
    waves.waveNum = 1;
    controller->Play(true);
    Step();
    waves.waveNum = 2;  // read at each call
    PickUp(c.beforeDeath);
    Die();
    ASSERT_EQ(requester.questions.size(), 1u);
    EXPECT_EQ(requester.questions[0].coinAmount, 4);
    EXPECT_EQ(requester.questions[0].canAfford, c.canAfford);
    EXPECT_EQ(controller->CharacterDeathsInCurrentGame(), 1);

    requester.Answer(c.pays);
    Step();
    if (!journal.empty() && journal.back().rfind("Respawned", 0) == 0) {
        controller->Play(false);  // as the game root does on the respawn
        Step();
        waves.waveNum = 3;
        PickUp(c.afterContinue);
        Die();
        EXPECT_EQ(requester.questions.size(), 1u) << "the second death asks nothing";
        // The death and the game over come within the same contact.
        ASSERT_GE(journal.size(), 2u);
        EXPECT_EQ(journal[journal.size() - 2].substr(journal[journal.size() - 2].find('@')),
                  journal.back().substr(journal.back().find('@')));
    }

    EXPECT_THAT(analytics.calls, ElementsAreArray(c.analytics));
    EXPECT_THAT(EventNames(), ElementsAreArray(c.events));
    EXPECT_EQ(progress->Highscore(), c.highscore);
    EXPECT_EQ(progress->Coins(), c.coins);
    EXPECT_EQ(progress->GotNewHighscoreDuringLastMatch(), c.highscore > c.storedHighscore);
    EXPECT_EQ(engine::Preferences::GetInt(PlayerProgress::HighscoreKey), c.highscore);
    EXPECT_EQ(engine::Preferences::GetInt(PlayerProgress::CoinsKey), c.coins);
    EXPECT_TRUE(character->IsDead());
}

INSTANTIATE_TEST_SUITE_P(Games, DeathTest, ::testing::ValuesIn(kDeathCases),
                         [](const ::testing::TestParamInfo<DeathCase>& info) { return info.param.name; });

// Under a best of 10 the hint is shown at every Play, follows every turn and hides at every death;
// from 10 on it is never touched. Which of the two is fixed when the rules are made, though the
// match's analytics say what the best is at that moment.
struct HintCase {
    const char* name;
    int storedHighscore;
    std::vector<std::string> hint;
    std::vector<std::string> matchStarts;
};

const HintCase kHintCases[] = {
    {"NewPlayer", 9, {"Show", "SetJumpOnRight", "SetJumpOnLeft", "Hide", "Show", "SetJumpOnRight"},
     {"MatchStarted(9, 0, false)", "MatchStarted(12, 0, true)"}},
    {"SkilledPlayer", 10, {}, {"MatchStarted(10, 0, true)", "MatchStarted(12, 0, true)"}},
};

class HintTest : public PlayerStageTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintTest, FollowsTheGamesOfANewPlayerOnly) {
    Compose(GetParam().storedHighscore, 0);
    controller->Play(true);
    StepFor(0.2f);
    Step(Frame().Down(1, LeftHalfX));
    Step(Frame().Up(1, LeftHalfX));
    PickupOnCharacter(CollectibleType::Score, 12);
    Step();
    GhostOnCharacter();
    Step();
    requester.Answer(false);
    Step();
    ASSERT_EQ(progress->Highscore(), 12);
    controller->Play(true);

    EXPECT_THAT(display.calls, ElementsAreArray(GetParam().hint));
    std::vector<std::string> matchStarts;
    for (const std::string& call : analytics.calls)
        if (call.rfind("MatchStarted", 0) == 0) matchStarts.push_back(call);
    EXPECT_THAT(matchStarts, ElementsAreArray(GetParam().matchStarts));
}

INSTANTIATE_TEST_SUITE_P(Players, HintTest, ::testing::ValuesIn(kHintCases),
                         [](const ::testing::TestParamInfo<HintCase>& info) { return info.param.name; });

TEST_F(PlayerStageTest, APressBeforeTheFirstGameIsATurnAndItsHoldIsIgnored) {
    Compose();
    Step(Frame().Down(2, RightHalfX));
    EXPECT_THAT(turns, ElementsAre(Direction::None));
    EXPECT_THAT(display.calls, ElementsAre("SetJumpOnRight"));

    // The game starts running right under the held right half: the hold still does nothing.
    controller->Play(true);
    StepFor(0.3f);
    EXPECT_TRUE(takeOffs.empty());
    EXPECT_THAT(turns, ElementsAre(Direction::None));

    Step(Frame().Up(2, RightHalfX));
    Step(Frame().Down(2, RightHalfX));
    EXPECT_EQ(takeOffs.size(), 1u);
}

TEST_F(PlayerStageTest, AHoldKeptThroughAGameOverStillWaitsForItsRelease) {
    Compose();
    controller->Play(true);
    StepFor(0.5f);
    Step(Frame().Down(1, LeftHalfX));  // a turn: the left half's hold is now ignored
    ASSERT_THAT(turns, ElementsAre(Direction::Left));
    GhostOnCharacter();
    Step();
    requester.Answer(false);
    Step();
    ASSERT_EQ(journal.size(), 2u);

    // A new game runs right, so the held left half is the far side, and it is still ignored.
    controller->Play(true);
    StepFor(0.3f);
    EXPECT_THAT(turns, ElementsAre(Direction::Left));
    EXPECT_EQ(movement->CurrentDirection(), Direction::Right);
}

// Presses while dead do nothing, but a release still clears its side: a press made during the
// question and held into the continue acts as a fresh hold.
TEST_F(PlayerStageTest, AReleaseWhileDeadStillClearsItsSide) {
    Compose(0, 4);
    controller->Play(true);
    StepFor(0.5f);
    Step(Frame().Down(1, LeftHalfX));  // a turn: the left half's hold is ignored from here
    ASSERT_THAT(turns, ElementsAre(Direction::Left));
    GhostOnCharacter();
    Step();
    Step(Frame().Up(1, LeftHalfX));
    Step(Frame().Down(1, LeftHalfX));  // pressed while dead: nothing, and the side stays clear
    StepFor(0.2f);
    EXPECT_THAT(turns, ElementsAre(Direction::Left));
    requester.Answer(true);
    Step();
    controller->Play(false);  // running right again, under the held left half

    Step();
    EXPECT_THAT(turns, ElementsAre(Direction::Left, Direction::Left));
    EXPECT_EQ(movement->CurrentDirection(), Direction::Left);
}

TEST_F(PlayerStageTest, APickupReactsBeforeTheRulesCountIt) {
    Compose();
    controller->Play(true);
    Step();
    std::vector<std::string> order;
    (void)character->OnCollectibleCollectedEvent().Subscribe([&](ICollectible*) {
        order.push_back("counted, score " + std::to_string(progress->CurrentScore()));
    });
    FakeCollectible& pumpkin = PickupOnCharacter(CollectibleType::Score, 2);
    pumpkin.journal = &order;
    Step();
    EXPECT_THAT(order, ElementsAre("OnCollected", "counted, score 2"));
    StepFor(0.2f);
    EXPECT_EQ(pumpkin.collected, 1) << "its collider is off: counted once";
    EXPECT_EQ(progress->CurrentScore(), 2);
}

TEST_F(PlayerStageTest, ANewGameStartsTheCharacterOverAndClearsTheGamesDeaths) {
    Compose(0, 4);
    controller->Play(true);
    StepFor(0.5f);
    GhostOnCharacter();
    Step();
    requester.Answer(true);
    Step();
    controller->Play(false);
    StepFor(0.2f);
    GhostOnCharacter();
    Step();
    ASSERT_EQ(controller->CharacterDeathsInCurrentGame(), 2);

    controller->Play(true);
    EXPECT_EQ(controller->CharacterDeathsInCurrentGame(), 0);
    EXPECT_FLOAT_EQ(Position().x, -3.5f);
    EXPECT_FLOAT_EQ(Position().y, 0.25f);
    EXPECT_FALSE(character->IsDead());
    EXPECT_EQ(movement->CurrentDirection(), Direction::Right);
    EXPECT_TRUE(animator->GetBool(MainCharacterBehaviour::HasStartedAnimation));
    // A new game's first death offers the continue again.
    StepFor(0.2f);
    GhostOnCharacter();
    Step();
    EXPECT_EQ(requester.questions.size(), 2u);
    EXPECT_THAT(analytics.calls.back(), ::testing::StartsWith("CharacterHit(0, 0, 0, Ghost)"));
}

}  // namespace
}  // namespace murk::testing
