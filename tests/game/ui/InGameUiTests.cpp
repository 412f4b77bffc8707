// The in-game UI: the score label, the explanation before a new player's game, and the
// continue question with its answer.
#include "UiTestSupport.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

namespace murk::testing {
namespace {

constexpr const char* OkayPath = "Canvas/InGame/ContinuePanel/ContinueOkayButton";
constexpr const char* ClosePath = "Canvas/InGame/ContinuePanel/ContinueCloseButton";
constexpr const char* ExplainOkayPath = "Canvas/InGame/ExplainPanel/ExplainOkayButton";

bool SameColor(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

struct ContinueCase {
    const char* name;
    bool canAfford;
    std::vector<const char*> clicks;  // in order; a click on a disabled button does nothing
    bool answer;
};
void PrintTo(const ContinueCase& c, std::ostream* os) { *os << c.name; }


class ContinueQuestion : public UiTest, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(ContinueQuestion, ShowsThePriceAndAnswersOnceFromTheButtons) {
    const ContinueCase& c = GetParam();
    Start();
    UIContinuePanel& panel = *Find("Canvas/InGame/ContinuePanel")->GetComponent<UIContinuePanel>();
    ASSERT_FALSE(TweenAt("Canvas/InGame/ContinuePanel").IsOpen());

    engine::Task<bool> answer = inGame->AskPlayerContinueAfterPayingCoins(4, c.canAfford);

    EXPECT_TRUE(TweenAt("Canvas/InGame/ContinuePanel").IsOpen());
    EXPECT_EQ(TextAt("Canvas/InGame/ContinuePanel/Price").GetText(), "4");
    EXPECT_TRUE(SameColor(TextAt("Canvas/InGame/ContinuePanel/Price").GetColor(),
                          c.canAfford ? panel.canAffordColor : panel.cannotAffordColor));
    EXPECT_EQ(ButtonAt(OkayPath).Interactable(), c.canAfford);
    EXPECT_FALSE(answer.IsCompleted());
    Ticks(20);  // open to the end, as the player sees it
    EXPECT_FALSE(answer.IsCompleted());

    for (const char* path : c.clicks) Click(path);

    ASSERT_TRUE(answer.IsCompleted());
    EXPECT_EQ(answer.Result(), c.answer);
    // The panel closes itself; only its own Hide stays on each button, so no later click can
    // answer again.
    EXPECT_FALSE(TweenAt("Canvas/InGame/ContinuePanel").IsOpen());
    EXPECT_EQ(ButtonAt(OkayPath).OnClick().SubscriberCount(), 1u);
    EXPECT_EQ(ButtonAt(ClosePath).OnClick().SubscriberCount(), 1u);
    Ticks(20);
    EXPECT_FALSE(Find("Canvas/InGame/ContinuePanel")->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ContinueQuestion,
    ::testing::Values(ContinueCase{"PayWhenAffordable", true, {OkayPath}, true},
                      ContinueCase{"CloseWhenAffordable", true, {ClosePath}, false},
                      ContinueCase{"CloseWhenTooPoor", false, {ClosePath}, false},
                      ContinueCase{"PayRefusedWhenTooPoor", false, {OkayPath, ClosePath}, false},
                      // A second tap lands on the closing panel: it must not open it again.
                      ContinueCase{"DoubleTapOnPay", true, {OkayPath, OkayPath}, true},
                      ContinueCase{"PayThenClose", true, {OkayPath, ClosePath}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ASecondQuestionAfterAnAnswerIsFilledAgainAndAnsweredOnItsOwn) {
    Start();
    engine::Task<bool> first = inGame->AskPlayerContinueAfterPayingCoins(4, false);
    Click(ClosePath);
    Ticks(20);  // closed to the end
    engine::Task<bool> second = inGame->AskPlayerContinueAfterPayingCoins(4, true);
    EXPECT_TRUE(ButtonAt(OkayPath).Interactable());
    Click(OkayPath);
    EXPECT_FALSE(first.Result());
    EXPECT_TRUE(second.Result());
}

TEST_F(UiTest, AQuestionAskedAgainBeforeAnyAnswerIsTheOnlyOneTheButtonsAnswer) {
    Start();
    engine::Task<bool> abandoned = inGame->AskPlayerContinueAfterPayingCoins(4, true);
    engine::Task<bool> asked = inGame->AskPlayerContinueAfterPayingCoins(4, true);
    // The panel's own Hide and one answer on each button, not the first question's as well.
    EXPECT_EQ(ButtonAt(OkayPath).OnClick().SubscriberCount(), 2u);
    EXPECT_EQ(ButtonAt(ClosePath).OnClick().SubscriberCount(), 2u);
    Click(OkayPath);
    ASSERT_TRUE(asked.IsCompleted());
    EXPECT_TRUE(asked.Result());
    EXPECT_FALSE(abandoned.IsCompleted());
    EXPECT_EQ(ButtonAt(OkayPath).OnClick().SubscriberCount(), 1u);
}

struct PrepareCase {
    const char* name;
    int storedHighScore;
    bool startFromBeginning;
    bool explains;
};
void PrintTo(const PrepareCase& c, std::ostream* os) { *os << c.name; }


class GamePreparation : public UiTest, public ::testing::WithParamInterface<PrepareCase> {};

TEST_P(GamePreparation, ExplainsOnlyANewGameOfAPlayerWithoutABestScore) {
    const PrepareCase& c = GetParam();
    engine::Preferences::SetInt("HighScore", c.storedHighScore);
    Start();
    // Twice: a player whose games all end at 0 sees the explanation before every new game.
    for (int game = 0; game < 2; ++game) {
        engine::Task<> prepared = inGame->PrepareGame(c.startFromBeginning);
        EXPECT_EQ(TweenAt("Canvas/InGame/ExplainPanel").IsOpen(), c.explains) << "game " << game;
        if (!c.explains) {
            EXPECT_TRUE(prepared.IsCompleted());
            continue;
        }
        Ticks(90);  // the player reads for a while
        EXPECT_FALSE(prepared.IsCompleted());
        Click(ExplainOkayPath);
        Ticks(2);
        Click(ExplainOkayPath);  // a double tap, while the panel closes
        EXPECT_FALSE(TweenAt("Canvas/InGame/ExplainPanel").IsOpen()) << "closes at the okay";
        EXPECT_EQ(ButtonAt(ExplainOkayPath).OnClick().SubscriberCount(), 1u);
        Ticks(27);
        EXPECT_FALSE(prepared.IsCompleted()) << "before 500 ms";
        Ticks(1);
        EXPECT_TRUE(prepared.IsCompleted()) << "at 500 ms";
        Ticks(10);
        EXPECT_FALSE(Find("Canvas/InGame/ExplainPanel")->ActiveSelf()) << "closed to the end";
    }
}

INSTANTIATE_TEST_SUITE_P(Players, GamePreparation,
                         ::testing::Values(PrepareCase{"NewPlayerNewGame", 0, true, true},
                                           PrepareCase{"NewPlayerResumes", 0, false, false},
                                           PrepareCase{"ReturningPlayer", 1, true, false},
                                           PrepareCase{"ReturningPlayerResumes", 12, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ReadyForGameShowsZeroThenEveryScoreAndStartsTheGameMusic) {
    Start();
    engine::SceneObject& label = *Find("Canvas/InGame/Score");
    EXPECT_EQ(TextAt("Canvas/InGame/Score").GetText(), "0");
    EXPECT_FALSE(label.ActiveSelf());

    progress->ChangeCurrentScore(7);  // the last game's score, before the new game resets it
    inGame->SetReadyForGame();
    EXPECT_EQ(TextAt("Canvas/InGame/Score").GetText(), "0");
    EXPECT_TRUE(label.ActiveSelf());
    EXPECT_EQ(source->Clip(), audio->_gameStartedClip);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Volume(), audio->_normalVolumeInGame);

    progress->StartNewMatchProgress();
    for (int score : {1, 2, 12}) {
        progress->ChangeCurrentScore(score - progress->CurrentScore());
        EXPECT_EQ(TextAt("Canvas/InGame/Score").GetText(), std::to_string(score));
    }
}

}  // namespace
}  // namespace murk::testing
