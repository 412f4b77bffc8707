// The main menu: its labels through a game's cycle, Play guarded while a game runs, the
// leaderboard (asked for, or opened by itself after a new best), the audio button and the two
// outside links.
#include "UiTestSupport.h"

#include "GameSettings.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

namespace murk::testing {
namespace {

using ::testing::ElementsAre;

// These paths are strings and not stored pointers because Find looks them up again in whichever
// scene is loaded at that moment.
constexpr const char* Buttons = "Canvas/Menu/Buttons";
constexpr const char* BestScorePanel = "Canvas/Menu/BestScorePanel";
constexpr const char* CurrentScore = "Canvas/Menu/CurrentScore";

// ElementsAre checks the order and the number of links too, so the store must come first, and a
// click that opened its link twice would fail. The spaces in the mail body are expected as they
// stand, without escaping.
TEST_F(UiTest, MenuOpensLinksExactlyAsBuiltFromTheSettings) {
    Start();
    Click("Canvas/Menu/Buttons/RankButton");
    Click("Canvas/Menu/Buttons/EmailButton");
    const std::string store = "https://" + std::string(settings::StoreHost) + "/store/apps/details?id=" +
                              std::string(settings::PackageId);
    const std::string mail = "mailto:" + std::string(settings::FeedbackEmail) +
                             "?subject=Murkhollow&body=Hey developers, this is my suggestion for the game...";
    EXPECT_THAT(engine::Links::Opened(), ElementsAre(store, mail));
}

TEST_F(UiTest, PlayIsRequestedOnceUntilTheMenuReturns) {
    // Seeded before Start, which builds the progress record over the stored values. The game below
    // scores 3, under this best of 20, so the return to the menu brings no new best.
    engine::Preferences::SetInt("HighScore", 20);
    Start();
    Click("Canvas/Menu/Buttons/PlayButton");
    EXPECT_EQ(playRequests, 1);

    menu->HideMenuBeforeGame();
    EXPECT_TRUE(menu->IsPlaying());
    Click("Canvas/Menu/Buttons/PlayButton");  // the buttons are still closing: it still takes clicks
    menu->ShowScorePanelDuringGame();
    // Showing the score panel in the middle of a game must not lift the guard on Play.
    Click("Canvas/Menu/Buttons/PlayButton");
    menu->HideScorePanelDuringGame();
    // The buttons' object turns inactive only once its closing tween has run, so the check needs
    // ticks first.
    Ticks(30);
    EXPECT_FALSE(Find(Buttons)->ActiveSelf()) << "the buttons hide during play";
    EXPECT_EQ(playRequests, 1);

    menu->ShowScorePanelDuringGame();
    PlayGame(3);
    menu->ShowMenuAfterGame();
    EXPECT_FALSE(menu->IsPlaying());
    EXPECT_TRUE(Find(Buttons)->ActiveSelf());
    // The count reaches 2 only because ShowMenuAfterGame accepts Play again; the two clicks during
    // the game added nothing.
    Click("Canvas/Menu/Buttons/PlayButton");
    EXPECT_EQ(playRequests, 2);
}

// The numbers run through one match: coins 9 + 2 = 11, then 11 - 4 = 7 after the continue; score 3
// + 5 = 8, which beats the stored best of 5 and replaces it.
TEST_F(UiTest, ScoreDisplaysFollowTheGameAndTheBestScorePanelEndsOpen) {
    engine::Preferences::SetInt("HighScore", 5);
    engine::Preferences::SetInt("Coins", 9);
    Start();
    EXPECT_EQ(TextAt("Canvas/Menu/BestScorePanel/BestScore").GetText(), "5");
    EXPECT_EQ(TextAt("Canvas/Menu/CoinPanel/Coins").GetText(), "9");
    EXPECT_TRUE(TweenAt(BestScorePanel).IsOpen());
    EXPECT_TRUE(TweenAt("Canvas/Menu/CoinPanel").IsOpen());
    EXPECT_FALSE(Find(CurrentScore)->ActiveSelf());
    EXPECT_EQ(source->Clip(), audio->_startScreenClip);
    EXPECT_FLOAT_EQ(source->Volume(), audio->_volumeInStartScreen);

    menu->HideMenuBeforeGame();
    EXPECT_FALSE(TweenAt(BestScorePanel).IsOpen());
    progress->StartNewMatchProgress();
    progress->ChangeCurrentScore(3);
    progress->IncreaseCoinsDuringMatch(2);
    EXPECT_EQ(TextAt("Canvas/Menu/CoinPanel/Coins").GetText(), "11");

    // A death, a paid continue, a second death and the game over.
    menu->ShowScorePanelDuringGame();
    EXPECT_TRUE(TweenAt(BestScorePanel).IsOpen());
    EXPECT_TRUE(Find(CurrentScore)->ActiveSelf());
    EXPECT_EQ(TextAt(CurrentScore).GetText(), "3");
    EXPECT_FLOAT_EQ(source->Volume(), audio->_lowVolumeInGame);
    // An ASSERT, since the next coin text means nothing if the spending was refused.
    ASSERT_TRUE(progress->SpendCoins(4));
    EXPECT_EQ(TextAt("Canvas/Menu/CoinPanel/Coins").GetText(), "7");
    menu->HideScorePanelDuringGame();
    EXPECT_FALSE(TweenAt(BestScorePanel).IsOpen());
    EXPECT_FALSE(Find(CurrentScore)->ActiveSelf());
    EXPECT_FLOAT_EQ(source->Volume(), audio->_normalVolumeInGame);
    // This adds to the 3 scored before the first death, as the match was not started anew after
    // the continue.
    progress->ChangeCurrentScore(5);
    menu->ShowScorePanelDuringGame();
    // The match is registered before the menu returns, so that the best score label can show 8.
    progress->RegisterNewMatchProgress();
    Ticks(30);
    menu->ShowMenuAfterGame();

    EXPECT_TRUE(TweenAt(BestScorePanel).IsOpen());
    EXPECT_EQ(TextAt(CurrentScore).GetText(), "8");
    EXPECT_EQ(TextAt("Canvas/Menu/BestScorePanel/BestScore").GetText(), "8");
    EXPECT_EQ(source->Clip(), audio->_startScreenClip);
    EXPECT_FLOAT_EQ(source->Volume(), audio->_volumeInStartScreen);
}

TEST_F(UiTest, ButtonsAnimationMovesItsTweenOnlyWhenIsShownChanges) {
    Start();
    UITweenAnimation& animation = *Find(Buttons)->GetComponent<UITweenAnimation>();
    const int isShown = UIMenuController::IsShownAnimation;
    EXPECT_TRUE(animation.GetBool(isShown)) << "as the scene starts it";
    animation.SetBool(isShown, true);
    EXPECT_TRUE(TweenAt(Buttons).IsOpen());
    animation.SetBool(engine::Animator::StringToHash("IsHidden"), false);
    EXPECT_TRUE(TweenAt(Buttons).IsOpen()) << "another parameter moves nothing";
    // Set to false twice on purpose: the repeat must leave the tween closed, not turn it back.
    animation.SetBool(isShown, false);
    animation.SetBool(isShown, false);
    EXPECT_FALSE(TweenAt(Buttons).IsOpen());
    EXPECT_FALSE(animation.GetBool(isShown));
    Ticks(30);
    EXPECT_FALSE(Find(Buttons)->ActiveSelf());
    // Showing activates the object at once, with no tick in between, while hiding had to wait for
    // the tween.
    animation.SetBool(isShown, true);
    EXPECT_TRUE(Find(Buttons)->ActiveSelf());
}

TEST_F(UiTest, CreditsToggleAndCloseWhenAGameStarts) {
    Start();
    Click("Canvas/Menu/Buttons/CreditsButton");
    EXPECT_TRUE(TweenAt("Canvas/Menu/Credits").IsOpen());
    Click("Canvas/Menu/Buttons/CreditsButton");
    EXPECT_FALSE(TweenAt("Canvas/Menu/Credits").IsOpen());

    menu->HideMenuBeforeGame();  // closed credits stay closed
    EXPECT_FALSE(TweenAt("Canvas/Menu/Credits").IsOpen());
    // A score of 0 skips ChangeCurrentScore in PlayGame, so this game only brings the menu back.
    PlayGame(0);
    menu->ShowMenuAfterGame();
    Ticks(30);
    Click("Canvas/Menu/Buttons/CreditsButton");
    // This time the credits are open when the game starts, so hiding the menu has to close them.
    menu->HideMenuBeforeGame();
    EXPECT_FALSE(TweenAt("Canvas/Menu/Credits").IsOpen());
}

// The two bools set up the platform at the moment of the click; the two ints are the expected
// number of sign-in requests and of leaderboard openings.
struct LeaderboardCase {
    const char* name;
    bool signedIn;
    bool signInSucceeds;
    int signInRequests;
    int shown;
};
// GoogleTest finds this overload through the struct's namespace and prints the case's name in its
// output instead of the raw bytes.
void PrintTo(const LeaderboardCase& c, std::ostream* os) { *os << c.name; }


// WithParamInterface adds the parameter without a second ::testing::Test base, which UiTest
// already brings.
class LeaderboardButton : public UiTest, public ::testing::WithParamInterface<LeaderboardCase> {};

TEST_P(LeaderboardButton, ReportsTheOpeningThenSignsInWhenNeeded) {
    const LeaderboardCase& c = GetParam();
    engine::Preferences::SetInt("HighScore", 12);
    engine::Preferences::SetInt("Coins", 3);
    Start();
    social.signedIn = c.signedIn;  // whatever the progress record's own sign-in did
    social.signInSucceeds = c.signInSucceeds;
    // Cleared after Start so that the count covers the click alone.
    social.signInRequests = 0;

    Click("Canvas/Menu/Buttons/LeaderboardButton");

    // The event carries the stored best, 12, and the coins, 3. It is expected in every case, even
    // when the sign-in then fails.
    EXPECT_THAT(analytics.calls, ElementsAre("LeaderboardOpened(12, 3)"));
    EXPECT_EQ(social.signInRequests, c.signInRequests);
    EXPECT_EQ(social.leaderboard.shown, c.shown);
}

// In the SignedIn row a sign-in would fail if it were tried, so the screen can open only by using
// the existing one.
INSTANTIATE_TEST_SUITE_P(Players, LeaderboardButton,
                         ::testing::Values(LeaderboardCase{"SignedIn", true, false, 0, 1},
                                           LeaderboardCase{"SignsIn", false, true, 1, 1},
                                           LeaderboardCase{"SignInFails", false, false, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A platform whose sign-in answers later, from the main thread's queue, as the real client does.
class LateSocialPlatform final : public IPlayerSocialPlatform {
public:
    bool signInSucceeds = false;
    bool signedIn = false;
    FakeLeaderboard leaderboard;

    bool IsSocialPlatformActive() const override { return signedIn; }
    // The job holds its own copy of the completion, which outlives this call, but only a pointer
    // to the platform, so the platform must live until the queue has run. signedIn is set before
    // Complete, so whoever resumes already sees the new state.
    engine::Task<bool> TryActivateSocialPlatform() override {
        engine::Completion<bool> done;
        engine::MainThread::Post([this, done] {
            signedIn = signInSucceeds;
            done.Complete(signedIn);
        });
        return done.GetTask();
    }
    // A null result tells the caller that there is no leaderboard to show. A player already signed
    // in gets the leaderboard without going through the queue.
    engine::Task<ILeaderboardPlatform*> TryGetSocialPlatform() override {
        if (signedIn) co_return &leaderboard;
        const bool active = co_await TryActivateSocialPlatform();
        co_return active ? &leaderboard : nullptr;
    }
};

// The sign-in's answer resumes the menu's leaderboard procedure on a later tick. (A co_await
// written inside an if condition came back into a broken frame here with our compiler.)
TEST_F(UiTest, ALeaderboardSignInThatAnswersLaterOpensTheScreenOnlyOnSuccess) {
    for (const bool succeeds : {false, true}) {
        LateSocialPlatform late;
        late.signInSucceeds = succeeds;
        // Without initialisation Start leaves both controllers to the test, which can then give
        // the menu the late platform instead of the fixture's own.
        Start(/*initialize=*/false);
        inGame->Initialize(*progress);
        menu->Initialize(*progress, late);
        Click("Canvas/Menu/Buttons/LeaderboardButton");
        EXPECT_EQ(late.leaderboard.shown, 0) << "not before the answer";
        Ticks(3);
        EXPECT_EQ(late.leaderboard.shown, succeeds ? 1 : 0) << "sign-in succeeds: " << succeeds;
        // The menu must go while its platform is alive: late ends with this pass of the loop,
        // before the fixture's destructor would close the scene.
        CloseScene();
    }
}

// The sign-in answers on a later tick; in between, the player may start a game (the root hides
// the menu at Play's request, as here). A leaderboard asked for before it must not open over the
// stage, nor over the menu the player returns to after that game.
struct LateAnswerCase {
    const char* name;
    bool afterNewBest;  // asked for by the menu itself at a new best, else by the button
    bool playBeforeAnswer;
    // Set only together with playBeforeAnswer: it finishes the game which that press started.
    bool gameOverBeforeAnswer;
    int shown;
};
void PrintTo(const LateAnswerCase& c, std::ostream* os) { *os << c.name; }

class LeaderboardAnsweredLate : public UiTest, public ::testing::WithParamInterface<LateAnswerCase> {};

TEST_P(LeaderboardAnsweredLate, DoesNotOpenOnceAGameHasStartedSinceItWasAskedFor) {
    const LateAnswerCase& c = GetParam();
    engine::Preferences::SetInt("HighScore", 4);
    LateSocialPlatform late;
    late.signInSucceeds = true;
    Start(/*initialize=*/false);
    inGame->Initialize(*progress);
    menu->Initialize(*progress, late);
    // The menu only asks for a game. This connection does the root's part and hides it, so it must
    // be in place before Play is clicked.
    const engine::Connection startsGame = menu->OnPlayRequested().Connect([this] { menu->HideMenuBeforeGame(); });

    if (c.afterNewBest) {
        menu->HideMenuBeforeGame();
        // 9 beats the stored 4, so the menu's return asks for the leaderboard without a click.
        PlayGame(9);
        menu->ShowMenuAfterGame();
    } else {
        Click("Canvas/Menu/Buttons/LeaderboardButton");
    }
    if (c.playBeforeAnswer) Click("Canvas/Menu/Buttons/PlayButton");
    if (c.gameOverBeforeAnswer) {
        // A score of 1 stays below the best, so this game's end does not ask for the leaderboard
        // itself and only the earlier request is tested.
        PlayGame(1);
        menu->ShowMenuAfterGame();
    }
    EXPECT_EQ(late.leaderboard.shown, 0) << "not before the answer";
    Ticks(3);
    EXPECT_EQ(late.leaderboard.shown, c.shown);
    CloseScene();
}

// In ButtonThenAWholeGame no game is running when the answer comes, yet 0 is expected: it is not
// enough to check whether the player is in a game at that moment.
INSTANTIATE_TEST_SUITE_P(
    Answers, LeaderboardAnsweredLate,
    ::testing::Values(LateAnswerCase{"ButtonThenWait", false, false, false, 1},
                      LateAnswerCase{"ButtonThenPlay", false, true, false, 0},
                      LateAnswerCase{"ButtonThenAWholeGame", false, true, true, 0},
                      LateAnswerCase{"NewBestThenWait", true, false, false, 1},
                      LateAnswerCase{"NewBestThenPlayAgain", true, true, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The run ended while the sign-in was out: its answer finds no menu, and touches nothing of it.
TEST_F(UiTest, ALeaderboardAnsweredAfterTheMenuIsGoneOpensNothing) {
    LateSocialPlatform late;
    late.signInSucceeds = true;
    Start(/*initialize=*/false);
    inGame->Initialize(*progress);
    menu->Initialize(*progress, late);
    Click("Canvas/Menu/Buttons/LeaderboardButton");
    // No tick has run since the click, so the answer is still queued when the menu is destroyed.
    CloseScene();
    // With no scene left to tick, the queue is run by hand. signedIn then proves that the answer
    // did arrive, so the 0 below is not just a job that never ran.
    engine::MainThread::RunPending();
    EXPECT_TRUE(late.signedIn);
    EXPECT_EQ(late.leaderboard.shown, 0);
}

struct AfterGameCase {
    const char* name;
    int score;  // the best before the game is 4
    bool signInSucceeds;
    int shown;
};
void PrintTo(const AfterGameCase& c, std::ostream* os) { *os << c.name; }


class LeaderboardAfterGame : public UiTest, public ::testing::WithParamInterface<AfterGameCase> {};

TEST_P(LeaderboardAfterGame, OpensByItselfOnlyAfterANewBestWithoutAnEvent) {
    const AfterGameCase& c = GetParam();
    engine::Preferences::SetInt("HighScore", 4);
    Start();
    // Set after Start, so that nothing done while the scene was composed can change the case.
    social.signedIn = false;
    social.signInSucceeds = c.signInSucceeds;
    menu->HideMenuBeforeGame();
    PlayGame(c.score);
    menu->ShowMenuAfterGame();
    EXPECT_EQ(social.leaderboard.shown, c.shown);
    // The opening event belongs to the button, so a leaderboard that opens by itself reports
    // nothing.
    EXPECT_TRUE(analytics.calls.empty());
}

// A score equal to the best, 4 against 4, is not a new best. Sign-in would succeed in the last two
// rows, so their 0 comes from the score alone.
INSTANTIATE_TEST_SUITE_P(Games, LeaderboardAfterGame,
                         ::testing::Values(AfterGameCase{"NewBest", 9, true, 1},
                                           AfterGameCase{"NewBestButSignInFails", 9, false, 0},
                                           AfterGameCase{"EqualToTheBest", 4, true, 0},
                                           AfterGameCase{"BelowTheBest", 2, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace murk::testing
