// The progress record over the real preferences store in a fresh folder: what it reads, which
// key it writes and when the file is saved, its errors, and what reaches the leaderboard.
#include "engine/platform/Preferences.h"
#include "game/player/PlayerProgress.h"
#include "game/social/LeaderboardIds.h"
#include "tests/game/fakes/FakeSocialPlatform.h"
#include "support/TempFolder.h"
#include "tests/game/fakes/TestStage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace murk::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Stored = std::map<std::string, int>;

constexpr const char* Marker = "Marker";  // written by the test: on disk only once someone saves

// Tests fill the store first and call Make afterwards, because the record takes its starting
// values from the store when it is built. A test that skips StoreBefore runs over a store with no
// keys.
class ProgressTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the folder exists before the store is
    // opened in it.
    ProgressTest() { engine::Preferences::Open(folder.Path()); }
    // The record is destroyed by hand because members would otherwise go only after this body,
    // when the store is already closed.
    ~ProgressTest() override {
        progress.reset();
        engine::Preferences::Close();
    }

    // A returning player's store, saved as a previous run left it.
    void StoreBefore(int highscore, int coins) {
        engine::Preferences::SetInt(PlayerProgress::HighscoreKey, highscore);
        engine::Preferences::SetInt(PlayerProgress::CoinsKey, coins);
        // A failed ASSERT leaves only this helper, not the test that called it; the test would go
        // on and then be reported as failed.
        ASSERT_TRUE(engine::Preferences::Save());
    }
    // Builds the record over whatever the store holds now. The counters are subscribed after
    // construction, so scoreEvents and coinEvents leave out anything raised while the record
    // loads.
    PlayerProgress& Make() {
        progress = std::make_unique<PlayerProgress>(social);
        (void)progress->OnScoreChanged().Subscribe([this] { ++scoreEvents; });
        (void)progress->OnCoinsChanged().Subscribe([this] { ++coinEvents; });
        return *progress;
    }
    // Reads the file afresh on each call, past the store's own values, so it shows only what has
    // been saved. A file that does not exist gives an empty map, while malformed JSON throws and
    // fails the test.
    Stored OnDisk() const {
        std::ifstream in(folder.Path() / "preferences.json");
        if (!in) return {};
        return nlohmann::json::parse(in).get<Stored>();
    }
    // A key that is not set is left out instead of being read as 0, so a comparison can tell a
    // missing key from a stored zero.
    static Stored InMemory() {
        Stored values;
        for (const char* key : {PlayerProgress::HighscoreKey, PlayerProgress::CoinsKey, Marker})
            if (engine::Preferences::HasKey(key)) values[key] = engine::Preferences::GetInt(key);
        return values;
    }

    // Members are built from here down and destroyed in reverse, so this one is set up before the
    // others and outlives them. Keep it first, and keep social above progress, which is built from
    // it.
    EngineReset reset;
    LogLines log;
    TempFolder folder;
    FakeSocialPlatform social;
    std::unique_ptr<PlayerProgress> progress;
    int scoreEvents = 0;
    int coinEvents = 0;
};

TEST_F(ProgressTest, LoadsTheStoredBestAndPurseAndStartsTheSignIn) {
    StoreBefore(12, 7);
    PlayerProgress& p = Make();
    EXPECT_EQ(p.Highscore(), 12);
    EXPECT_EQ(p.Coins(), 7);
    EXPECT_EQ(p.CurrentScore(), 0);
    EXPECT_FALSE(p.GotNewHighscoreDuringLastMatch());
    // Nothing but the construction has run, so the one request comes from there.
    EXPECT_EQ(social.signInRequests, 1);
}

TEST_F(ProgressTest, MissingKeysReadAsZero) {
    PlayerProgress& p = Make();
    EXPECT_EQ(p.Highscore(), 0);
    EXPECT_EQ(p.Coins(), 0);
    EXPECT_FALSE(p.HasEverPlayed());
}

// Stored values the game never writes, and what the player starts with instead.
struct StoredRangeCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    int storedHighscore;
    int storedCoins;
    int highscore;
    int coins;
    const char* error;  // the one error line, or "" for none
};

// The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, and the
// minus sign is applied only after the literal has its type.
const StoredRangeCase kStoredRangeCases[] = {
    {"InRange", 40, 12, 40, 12, ""},
    {"TheLargestInt", 2147483647, 2147483647, 2147483647, 2147483647, ""},
    {"ANegativePurse", 3, -5, 3, 0, "preferences: \"Coins\" is -5, below zero; the purse starts from 0"},
    {"TheSmallestInt", -2147483647 - 1, 2, 0, 2,
     "preferences: \"HighScore\" is -2147483648, below zero; the best score starts from 0"},
};

class StoredRangeTest : public ProgressTest, public ::testing::WithParamInterface<StoredRangeCase> {};

TEST_P(StoredRangeTest, APurseOrBestBelowZeroStartsFromZeroWithOneErrorLine) {
    const StoredRangeCase& c = GetParam();
    StoreBefore(c.storedHighscore, c.storedCoins);
    PlayerProgress& p = Make();
    EXPECT_EQ(p.Highscore(), c.highscore);
    EXPECT_EQ(p.Coins(), c.coins);
    std::vector<std::string> errors;
    // rfind with position 0 matches only at the start of the line, and substr(7) drops the seven
    // characters of "error: ", so the table holds the bare message.
    for (const std::string& line : log.Texts())
        if (line.rfind("error: ", 0) == 0) errors.push_back(line.substr(7));
    if (*c.error) EXPECT_THAT(errors, ElementsAre(c.error));
    else EXPECT_THAT(errors, IsEmpty());

    // A game at the top of the range stays there: nothing wraps round to a negative purse.
    p.StartNewMatchProgress();
    // From a purse of 12 this sum would already pass the largest int, and from 0 it lands exactly
    // on it. The extra coin after it then pushes every case over the limit, for the purse and the
    // game's own count alike.
    p.IncreaseCoinsDuringMatch(2147483647);
    p.IncreaseCoinsDuringMatch(1);
    // The score starts at 0, so this change reaches the limit exactly and the next one has to be
    // held there.
    p.ChangeCurrentScore(2147483647);
    p.ChangeCurrentScore(1);
    EXPECT_EQ(p.Coins(), 2147483647);
    EXPECT_EQ(p.CollectedCoinsDuringMatch(), 2147483647);
    EXPECT_EQ(p.CurrentScore(), 2147483647);
    p.RegisterNewMatchProgress();
    EXPECT_EQ(OnDisk().at(PlayerProgress::CoinsKey), 2147483647) << "the corrected purse is what is saved";
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredRangeTest, ::testing::ValuesIn(kStoredRangeCases),
                         [](const ::testing::TestParamInfo<StoredRangeCase>& info) { return info.param.name; });

struct SkillCase {
    int highscore;
    bool hasEverPlayed;
    bool skilled;
};

class SkillTest : public ProgressTest, public ::testing::WithParamInterface<SkillCase> {};

// Only the best score is stored, so both answers have to be derived from it.
TEST_P(SkillTest, FollowsTheBest) {
    StoreBefore(GetParam().highscore, 0);
    PlayerProgress& p = Make();
    EXPECT_EQ(p.HasEverPlayed(), GetParam().hasEverPlayed);
    EXPECT_EQ(p.IsSkilledEnoughToHideControls(), GetParam().skilled);
}

// The values sit on both sides of each limit: 0 and 1 for having played, 9 and 10 for hiding the
// controls.
INSTANTIATE_TEST_SUITE_P(Bests, SkillTest,
                         ::testing::Values(SkillCase{0, false, false}, SkillCase{1, true, false}, SkillCase{9, true, false},
                                           SkillCase{10, true, true}, SkillCase{250, true, true}));

// One game from its start to its registration: what the store holds and whether it was saved.
struct StorageCase {
    const char* name;
    int storedHighscore;
    int storedCoins;
    // Passed on as a change; it equals the final score because a new game starts from 0.
    int score;
    int collected;
    int paid;  // for a continue, 0 for none
    int collectedAfterPaying;
    // Speaks of the registration alone; a payment saves by itself, earlier in the game.
    bool savedAtGameOver;
    int highscore;  // afterwards, in the record and under "HighScore"
    int coins;      // afterwards, in the record and under "Coins"
};

// The purse afterwards is storedCoins + collected - paid + collectedAfterPaying. With 6 stored, 1
// collected and 4 paid it ends at 3, which the payment has already saved, yet the game over is
// still expected to save. With 4 stored, 4 paid and 4 collected later it ends at 4 again while the
// disk holds 0.
const StorageCase kStorageCases[] = {
    {"ABetterScoreWritesTheBest", 5, 3, 6, 0, 0, 0, true, 6, 3},
    {"AScoreEqualToTheBestIsNoNewBest", 5, 3, 5, 0, 0, 0, false, 5, 3},
    {"ALowerScoreWithCoinsWritesThePurse", 5, 3, 2, 2, 0, 0, true, 5, 5},
    {"ABetterScoreWithCoinsWritesBoth", 5, 3, 9, 1, 0, 0, true, 9, 4},
    {"APurseBackWhereItBeganWritesNothing", 0, 0, 0, 4, 4, 0, false, 0, 0},
    {"APaymentAboveTheCollectedCoinsWritesThePurse", 0, 6, 0, 1, 4, 0, true, 0, 3},
    {"ANothingGameWritesNothing", 0, 0, 0, 0, 0, 0, false, 0, 0},
    // Back where it began too, but the store holds the purse of the payment: these coins
    // would be lost at the next start if nothing were written.
    {"CoinsCollectedAfterAPaymentAreStored", 0, 4, 0, 0, 4, 4, true, 0, 4},
};

class StorageTest : public ProgressTest, public ::testing::WithParamInterface<StorageCase> {};

TEST_P(StorageTest, RegistersTheGame) {
    const StorageCase& c = GetParam();
    StoreBefore(c.storedHighscore, c.storedCoins);
    PlayerProgress& p = Make();
    p.StartNewMatchProgress();
    p.ChangeCurrentScore(c.score);
    // The guard is needed because an amount of 0 throws, as CoinAmountTest shows.
    if (c.collected > 0) p.IncreaseCoinsDuringMatch(c.collected);
    // Collected coins are not stored during the game.
    EXPECT_EQ(engine::Preferences::GetInt(PlayerProgress::CoinsKey), c.storedCoins);

    // Follows what the file should hold through the game, starting from what StoreBefore saved.
    Stored expectedOnDisk{{PlayerProgress::HighscoreKey, c.storedHighscore}, {PlayerProgress::CoinsKey, c.storedCoins}};
    if (c.paid > 0) {
        ASSERT_TRUE(p.SpendCoins(c.paid));
        // The saved purse includes coins collected before the payment: 0 stored, 4 collected and 4
        // paid puts 0 on disk.
        expectedOnDisk[PlayerProgress::CoinsKey] = p.Coins();  // saved at once
        EXPECT_EQ(OnDisk(), expectedOnDisk);
    }
    if (c.collectedAfterPaying > 0) p.IncreaseCoinsDuringMatch(c.collectedAfterPaying);

    // Set after the payment, whose save would otherwise carry it to disk, and before the
    // registration. From here on its presence in the file tells whether the registration saved,
    // even when no other value changed.
    engine::Preferences::SetInt(Marker, 1);
    p.RegisterNewMatchProgress();

    EXPECT_EQ(p.Highscore(), c.highscore);
    EXPECT_EQ(p.Coins(), c.coins);
    EXPECT_EQ(p.GotNewHighscoreDuringLastMatch(), c.highscore > c.storedHighscore);
    EXPECT_EQ(p.CurrentScore(), c.score) << "kept for the menu until the next game";
    EXPECT_EQ(InMemory(), (Stored{{PlayerProgress::HighscoreKey, c.highscore},
                                  {PlayerProgress::CoinsKey, c.coins},
                                  {Marker, 1}}));
    // A save writes the whole store, the marker included. Without one the expected map has no
    // marker, so a needless save fails the comparison below even if it writes the same best and
    // purse.
    if (c.savedAtGameOver)
        expectedOnDisk = InMemory();
    EXPECT_EQ(OnDisk(), expectedOnDisk);
}

INSTANTIATE_TEST_SUITE_P(Games, StorageTest, ::testing::ValuesIn(kStorageCases),
                         [](const ::testing::TestParamInfo<StorageCase>& info) { return info.param.name; });

struct SpendCase {
    int coins;
    int price;
    bool paid;
    int coinsAfter;
};

class SpendTest : public ProgressTest, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(SpendTest, PaysAndStoresAtOnceOrRefusesAndChangesNothing) {
    const SpendCase& c = GetParam();
    StoreBefore(0, c.coins);
    PlayerProgress& p = Make();
    p.StartNewMatchProgress();
    EXPECT_EQ(p.SpendCoins(c.price), c.paid);
    EXPECT_EQ(p.Coins(), c.coinsAfter);
    // Starting the game raises no coin event, so a payment accounts for the single one and a
    // refusal leaves the count at zero.
    EXPECT_EQ(coinEvents, c.paid ? 1 : 0);
    // No game is registered here, so a changed purse on disk can only come from SpendCoins itself.
    EXPECT_EQ(OnDisk(), (Stored{{PlayerProgress::HighscoreKey, 0}, {PlayerProgress::CoinsKey, c.coinsAfter}}));
}

// A purse equal to the price is enough: 4 coins pay 4 and leave 0, while 3 are refused and stay 3.
INSTANTIATE_TEST_SUITE_P(Purses, SpendTest,
                         ::testing::Values(SpendCase{3, 4, false, 3}, SpendCase{0, 4, false, 0}, SpendCase{4, 4, true, 0},
                                           SpendCase{10, 4, true, 6}));

class CoinAmountTest : public ProgressTest, public ::testing::WithParamInterface<int> {};

TEST_P(CoinAmountTest, ANonPositiveAmountIsRefusedAndChangesNothing) {
    StoreBefore(0, 5);
    PlayerProgress& p = Make();
    p.StartNewMatchProgress();
    p.IncreaseCoinsDuringMatch(2);
    // Clears the event of the valid increase above, so the count covers only the refused amount.
    coinEvents = 0;
    try {
        p.IncreaseCoinsDuringMatch(GetParam());
        // FAIL records the failure and returns without throwing, so the handler below does not
        // swallow it. An exception of another type passes the handler and fails the test as well.
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_EQ(std::string(error.what()), "amount must be positive, was " + std::to_string(GetParam()));
    }
    // The 5 stored coins plus the 2 collected before the refused call.
    EXPECT_EQ(p.Coins(), 7);
    EXPECT_EQ(p.CollectedCoinsDuringMatch(), 2);
    EXPECT_EQ(coinEvents, 0);
}

INSTANTIATE_TEST_SUITE_P(Amounts, CoinAmountTest, ::testing::Values(0, -3));

TEST_F(ProgressTest, TheScoreTakesAnyChangeAndEachWriteIsAnnounced) {
    PlayerProgress& p = Make();
    p.StartNewMatchProgress();
    p.ChangeCurrentScore(3);
    p.ChangeCurrentScore(-5);
    EXPECT_EQ(p.CurrentScore(), -2);
    // The start of the game counts as one write, since it sets the score to 0; the changes by 3
    // and -5 are the other two.
    EXPECT_EQ(scoreEvents, 3);
    p.IncreaseCoinsDuringMatch(1);
    p.IncreaseCoinsDuringMatch(2);
    EXPECT_EQ(p.CollectedCoinsDuringMatch(), 3);
    EXPECT_EQ(coinEvents, 2);
    p.StartNewMatchProgress();
    EXPECT_EQ(p.CurrentScore(), 0);
    EXPECT_EQ(p.CollectedCoinsDuringMatch(), 0);
    EXPECT_EQ(p.Coins(), 3) << "the purse is not a game's";
}

// The flag is settled at registration and not at the start of a game: 4 beats the initial 0 and
// sets it, the next start leaves it alone, and 2 against a best of 4 clears it.
TEST_F(ProgressTest, ANewBestIsRememberedUntilTheNextGameOver) {
    PlayerProgress& p = Make();
    p.StartNewMatchProgress();
    p.ChangeCurrentScore(4);
    p.RegisterNewMatchProgress();
    EXPECT_TRUE(p.GotNewHighscoreDuringLastMatch());
    p.StartNewMatchProgress();
    EXPECT_TRUE(p.GotNewHighscoreDuringLastMatch());
    p.ChangeCurrentScore(2);
    p.RegisterNewMatchProgress();
    EXPECT_FALSE(p.GotNewHighscoreDuringLastMatch());
    EXPECT_EQ(p.Highscore(), 4);
}

TEST_F(ProgressTest, EveryFinishedGameReportsItsScoreAndLogsTheAnswer) {
    // Set before Make, because the construction already asks for a sign-in.
    social.signInSucceeds = true;
    PlayerProgress& p = Make();
    for (int score : {7, 3}) {  // the second is below the best, and reported all the same
        p.StartNewMatchProgress();
        p.ChangeCurrentScore(score);
        p.RegisterNewMatchProgress();
    }
    // An ASSERT, since the lines below index the reports and would read past the end if one were
    // missing.
    ASSERT_EQ(social.leaderboard.reports.size(), 2u);
    EXPECT_EQ(social.leaderboard.reports[0].score, 7);
    EXPECT_EQ(social.leaderboard.reports[1].score, 3);
    for (const FakeLeaderboard::Report& report : social.leaderboard.reports)
        EXPECT_EQ(report.leaderboardId, LeaderboardIds::leaderboard_global_leaderboard);
    EXPECT_THAT(log.Texts(), IsEmpty()) << "nothing until the platform answers";

    // The fake keeps the callbacks, so the test plays the platform's answer by hand, once as a
    // success and once as a failure; each answer logs one line.
    social.leaderboard.callbacks[0](true);
    social.leaderboard.callbacks[1](false);
    EXPECT_THAT(log.Texts(), ElementsAre("info: Submitted score to leaderboard success = True",
                                         "info: Submitted score to leaderboard success = False"));
}

TEST_F(ProgressTest, APlayerWhoCannotSignInReportsAndLogsNothing) {
    social.signInSucceeds = false;
    PlayerProgress& p = Make();
    p.StartNewMatchProgress();
    p.ChangeCurrentScore(5);
    p.RegisterNewMatchProgress();
    EXPECT_THAT(social.leaderboard.reports, IsEmpty());
    EXPECT_THAT(log.Texts(), IsEmpty());
    EXPECT_EQ(p.Highscore(), 5) << "the best is kept all the same";
    // One request comes from the construction and at least one more from the registration; the
    // exact number of retries is left open.
    EXPECT_GE(social.signInRequests, 2) << "the report tried to sign in again";
}

}  // namespace
}  // namespace murk::testing
