// The game-services client's leaderboard: rows kept literally through bound statements, the ten
// best with shared ranks and the player's own best, the screen over the game with its two ways
// out, and a leaderboard file that is not a database.
#include "support/CoreTest.h"
#include "support/Files.h"
#include "support/TempFolder.h"

#include "engine/data/Assets.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "services/gameservices/GameServicesClient.h"
#include "services/gameservices/LeaderboardScreen.h"
#include "services/gameservices/LeaderboardStore.h"

#include <gmock/gmock.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using murk::services::GameServicesClient;
using murk::services::LeaderboardEntry;
using murk::services::LeaderboardScreen;
using murk::services::LeaderboardStore;
using murk::services::LeaderboardStoreError;
using murk::services::LeaderboardView;
using murk::services::SignInOutcome;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Rows put straight into the store by Insert land on this board, and Configure names it as the
// shown one, so they are the rows the client's screen lists.
constexpr const char* Board = "board-test";

// m_store is a second way into the same file the client uses: a test can plant rows behind the
// client's back and then look through the client, or report through the client and check the file.
class LeaderboardTest : public engine::testing::CoreTest {
protected:
    LeaderboardTest() : m_store(LeaderboardStore::PathIn(m_folder.Path())) {}
    // The client and the input state outlive a test, so both are reset here. This body runs before
    // the members are destroyed, so the client lets go of the data folder while the folder still
    // exists.
    ~LeaderboardTest() override {
        GameServicesClient::Instance().Leaderboard().AttachScene(nullptr);
        GameServicesClient::Configure({});
        engine::Input::Clear();
    }

    // Sets up the client but does not sign in; the outcome only decides how a later Authenticate
    // would end.
    void Configure(SignInOutcome outcome) {
        murk::services::GameServicesSettings settings;
        settings.dataFolder = m_folder.Path();
        settings.playerName = "Wren";
        settings.signIn = outcome;
        settings.shownLeaderboardId = Board;
        GameServicesClient::Configure(settings);
    }
    // The result of Authenticate is looked for only after the main thread's queue has run. The
    // ASSERT leaves this helper alone, not the test that called it, so a test goes on after a
    // failed sign-in and reports further failures.
    void SignIn() {
        Configure(SignInOutcome::Ok);
        GameServicesClient::Instance().Authenticate({});
        engine::MainThread::RunPending();
        ASSERT_TRUE(GameServicesClient::Instance().IsAuthenticated());
    }
    // Goes past the client, so it works with nobody signed in. Rows share one fixed time stamp, so
    // a test here cannot lean on the time to order them.
    void Insert(const std::string& player, std::int64_t score, const char* board = Board) {
        m_store.Insert(board, player, score, "2026-12-22T20:33:55Z");
    }

    // Must stay above m_store: members are initialised in the order they are declared, and m_store
    // takes its path from this folder.
    murk::testing::TempFolder m_folder;
    LeaderboardStore m_store;
};

TEST_F(LeaderboardTest, NamesWithQuotesAndSqlAreStoredAsTheyAre) {
    const std::vector<std::string> names = {"'); DROP TABLE scores;--", "Robert\"); DELETE FROM scores; --",
                                            "O'Hara", "%_*", "?1"};
    // Scores fall from 100 to 96, so the best-first list comes back in the order of insertion and
    // can be compared index by index. "O'Hara" is at index 2, hence its 98 below.
    for (std::size_t i = 0; i < names.size(); ++i) Insert(names[i], static_cast<std::int64_t>(100 - i));
    m_store.Insert("x' OR '1'='1", "Wren", 1000, "t");  // a leaderboard id matches only itself

    const std::vector<LeaderboardEntry> top = m_store.Top(Board, 10);
    ASSERT_EQ(top.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(top[i].player, names[i]);
    EXPECT_EQ(m_store.Best(Board, "O'Hara")->score, 98);
    // Spliced into the statement as text, this name would make the condition true for every row
    // and return one; bound as a value it matches no player.
    EXPECT_FALSE(m_store.Best(Board, "' OR 1=1 --").has_value());
    EXPECT_EQ(m_store.Top("x' OR '1'='1", 10).size(), 1u);
}

TEST_F(LeaderboardTest, TopTenShareRanksOnTiesAndTheOwnBestHasItsRankBeyondThem) {
    // Appended rather than "P" + ...: GCC 12's -Wrestrict misreads that form here at -O3.
    for (int score : {50, 40, 40, 30, 30, 30, 20, 15, 12, 11, 10, 9})
        Insert(std::string("P").append(std::to_string(score)), score);
    Insert("Wren", 3);
    Insert("Wren", 8);
    // Were the boards mixed, this row would take rank 1 and push all the others down.
    Insert("Other", 999, "another-board");

    const std::vector<LeaderboardEntry> top = m_store.Top(Board, 10);
    std::vector<int> ranks;
    for (const LeaderboardEntry& entry : top) ranks.push_back(entry.rank);
    EXPECT_THAT(ranks, ElementsAre(1, 2, 2, 4, 4, 4, 7, 8, 9, 10));
    EXPECT_EQ(top.front().score, 50);
    EXPECT_EQ(top.back().score, 11);

    const std::optional<LeaderboardEntry> own = m_store.Best(Board, "Wren");
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->score, 8);
    // Twelve rows score above 8, the repeated names counted each time, so the rank is 12 + 1. The
    // player's lower row of 3 plays no part.
    EXPECT_EQ(own->rank, 13);
    EXPECT_FALSE(m_store.Best(Board, "Nobody").has_value());
}

TEST_F(LeaderboardTest, TheScreenListsTheBestTenAndTheOwnBestAndClosesByButtonOrEscape) {
    engine::Assets::SetRoot(MURK_SOURCE_ASSETS);
    for (int i = 1; i <= 11; ++i) Insert("P" + std::to_string(i), i * 10);
    // Nine rows, 30 to 110, beat 25, so this one takes the tenth place and the rows of 20 and 10
    // drop off the list.
    Insert("Wren", 25);
    SignIn();
    engine::Scene scene;
    auto& leaderboard = GameServicesClient::Instance().Leaderboard();
    leaderboard.AttachScene(&scene);

    leaderboard.ShowLeaderboard();
    LeaderboardScreen* screen = leaderboard.OpenScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_THAT(screen->RowLines(), ElementsAre("1. P11 110", "2. P10 100", "3. P9 90", "4. P8 80", "5. P7 70",
                                                "6. P6 60", "7. P5 50", "8. P4 40", "9. P3 30", "10. Wren 25"));
    EXPECT_EQ(screen->OwnLine(), "10. Wren 25");
    EXPECT_EQ(screen->OwnLabel(), "YOUR BEST");
    ASSERT_NE(scene.Find("LeaderboardScreen/Panel/LeaderboardCloseButton"), nullptr);

    // Shown again while open: the same screen, refreshed.
    Insert("Wren", 500);
    leaderboard.ShowLeaderboard();
    EXPECT_EQ(leaderboard.OpenScreen(), screen);
    EXPECT_EQ(screen->OwnLine(), "1. Wren 500");

    // A view with no rows and no own best, handed over directly: the rank becomes a dash and the
    // score stays blank, which leaves the space at the end of the line.
    LeaderboardView nobody;
    nobody.playerName = "Ash";
    screen->Refresh(nobody);
    EXPECT_EQ(screen->OwnLabel(), "YOUR BEST: NO SCORE YET");
    EXPECT_EQ(screen->OwnLine(), "- Ash ");
    EXPECT_TRUE(screen->RowLines().empty());

    scene.Find("LeaderboardScreen/Panel/LeaderboardCloseButton")->GetComponent<engine::Button>()->Click();
    // The client gives up the screen at once on the click, while its objects are looked for only
    // after the next tick.
    EXPECT_EQ(leaderboard.OpenScreen(), nullptr);
    scene.Tick();
    EXPECT_EQ(scene.Find("LeaderboardScreen"), nullptr);

    leaderboard.ShowLeaderboard();
    ASSERT_NE(leaderboard.OpenScreen(), nullptr);
    engine::InputFrame escape;
    escape.keys.push_back({engine::Key::Escape, true});
    engine::Input::Sample(escape);
    // The key is read during the tick, and this same tick also removes the screen's objects.
    scene.Tick();
    EXPECT_EQ(leaderboard.OpenScreen(), nullptr);
    EXPECT_EQ(scene.Find("LeaderboardScreen"), nullptr);

    leaderboard.ShowLeaderboard();
    engine::InputFrame enter;
    enter.keys.push_back({engine::Key::Accept, true});
    engine::Input::Sample(enter);
    scene.Tick();
    EXPECT_EQ(leaderboard.OpenScreen(), nullptr) << "Enter closes it too";
    EXPECT_TRUE(log.Errors().empty());
    engine::Input::Clear();
    engine::Assets::Clear();
}

TEST_F(LeaderboardTest, AFullScreenKeepsItsLinesApartAndTheWholePanelOnWindowsOfEveryShape) {
    engine::Assets::SetRoot(MURK_SOURCE_ASSETS);
    for (int i = 1; i <= 12; ++i) Insert("P" + std::to_string(i), i * 10);
    // Below all twelve others, so the ten rows are full and the own best is a line not already
    // among them.
    Insert("Wren", 5);
    SignIn();
    struct Window {
        int width, height;
    };
    for (const Window window : {Window{1080, 1920}, Window{540, 960}, Window{720, 2400}, Window{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        // Set before the scene and the screen are built, and both are made anew for each window,
        // so no layout carries over from the shape before.
        engine::Screen::SetSize(window.width, window.height);
        engine::Scene scene;
        auto& leaderboard = GameServicesClient::Instance().Leaderboard();
        leaderboard.AttachScene(&scene);
        leaderboard.ShowLeaderboard();
        ASSERT_NE(leaderboard.OpenScreen(), nullptr);
        // A missing object is recorded as a failure and gives an empty rectangle, so the remaining
        // lines are still measured. ASSERT cannot be used here, as it returns nothing and the
        // lambda returns a value.
        const auto rectOf = [&](const std::string& path) {
            const engine::SceneObject* object = scene.Find("LeaderboardScreen/Panel" + path);
            EXPECT_NE(object, nullptr) << path;
            return object ? object->GetComponent<engine::UIRect>()->ScreenRect() : engine::UIRect::PixelRect{};
        };

        const auto panel = rectOf("");
        EXPECT_GE(panel.x, 0.0f);
        EXPECT_GE(panel.y, 0.0f);
        EXPECT_LE(panel.x + panel.w, static_cast<float>(window.width) + 0.5f);
        EXPECT_LE(panel.y + panel.h, static_cast<float>(window.height) + 0.5f);

        // Top to bottom: the title, ten rows, the own-best caption and the own best.
        std::vector<std::string> lines{"/Title"};
        for (int i = 0; i < LeaderboardScreen::RowCount; ++i) lines.push_back("/Row" + std::to_string(i));
        lines.push_back("/OwnBestLabel");
        lines.push_back("/OwnBest");
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const auto above = rectOf(lines[i - 1]);
            const auto below = rectOf(lines[i]);
            // y grows downwards: the lower edge of one line may pass the top of the next by half a
            // pixel at most, which leaves room for rounding.
            EXPECT_LE(above.y + above.h, below.y + 0.5f) << lines[i - 1] << " runs into " << lines[i];
        }
        const auto title = rectOf("/Title");
        const auto close = rectOf("/LeaderboardCloseButton");
        EXPECT_LE(title.x + title.w, close.x + 0.5f) << "the title runs under the close button";
        EXPECT_NEAR(title.x + title.w * 0.5f, panel.x + panel.w * 0.5f, 0.5f) << "the title is not centred";
        // The scene ends with this pass of the loop, so the client must let go of it first.
        leaderboard.AttachScene(nullptr);
    }
    engine::Screen::SetSize(1080, 1920);
    EXPECT_TRUE(log.Errors().empty());
    engine::Assets::Clear();
}

TEST_F(LeaderboardTest, WhileOpenTheMenuUnderItTakesNoPress) {
    engine::Assets::SetRoot(MURK_SOURCE_ASSETS);
    SignIn();
    engine::Screen::SetSize(1080, 1920);
    engine::Scene scene;
    engine::SceneObject& menu = scene.CreateObject("Menu");
    menu.AddComponent<engine::Canvas>();
    engine::SceneObject& playObject = scene.CreateObject("PlayButton", &menu);
    playObject.AddComponent<engine::UIRect>().size = {560, 164};
    int plays = 0;
    (void)playObject.AddComponent<engine::Button>().OnClick().Subscribe([&] { ++plays; });
    // Down and up come in one frame at the middle of the 1080x1920 window, over the play button.
    // The empty frame after it keeps the press from being seen again.
    const auto tap = [&] {
        engine::InputFrame press;
        press.fingers.push_back({engine::InputFrame::FingerEvent::Kind::Down, 0, {540.0f, 960.0f}});
        press.fingers.push_back({engine::InputFrame::FingerEvent::Kind::Up, 0, {540.0f, 960.0f}});
        engine::Input::Sample(press);
        scene.Tick();
        engine::Input::Sample({});
        scene.Tick();
    };

    auto& leaderboard = GameServicesClient::Instance().Leaderboard();
    leaderboard.AttachScene(&scene);
    leaderboard.ShowLeaderboard();
    ASSERT_NE(leaderboard.OpenScreen(), nullptr);
    tap();
    EXPECT_EQ(plays, 0) << "a press on the leaderboard started a game under it";

    leaderboard.OpenScreen()->Close();
    scene.Tick();
    tap();
    // The same tap now counts, which shows that the 0 above came from the open screen and not from
    // a tap that misses the button.
    EXPECT_EQ(plays, 1);
    leaderboard.AttachScene(nullptr);
    engine::Assets::Clear();
}

TEST(LeaderboardScreenNames, LongNamesEndInAnEllipsisCutBetweenCharacters) {
    struct Case {
        std::string name, shown;
    };
    const Case cases[] = {
        {"Wren", "Wren"},
        {"abcdefghijklmnop", "abcdefghijklmnop"},    // 16: as it is
        {"abcdefghijklmnopq", "abcdefghijklmno\u2026"},  // 17: 15 and the ellipsis
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u2026"},  // two bytes each
        {"", ""},
    };
    // Length is counted in characters, not bytes: the seventeen accented letters take 34 bytes,
    // and a cut after 15 bytes would split the eighth letter in two.
    for (const Case& c : cases) EXPECT_EQ(LeaderboardScreen::ShownName(c.name), c.shown) << c.name;
}

TEST_F(LeaderboardTest, NothingOpensOrIsStoredWhileNobodyIsSignedIn) {
    Configure(SignInOutcome::Cancel);
    engine::Scene scene;
    auto& leaderboard = GameServicesClient::Instance().Leaderboard();
    leaderboard.AttachScene(&scene);
    leaderboard.ShowLeaderboard();
    EXPECT_EQ(leaderboard.OpenScreen(), nullptr);
    EXPECT_TRUE(scene.Roots().empty());

    // Empty until the callback runs, so comparing with false also fails if the callback is never
    // called.
    std::optional<bool> stored;
    leaderboard.ReportScore(Board, 12, [&](bool ok) { stored = ok; });
    engine::MainThread::RunPending();
    EXPECT_EQ(stored, false);
    // The fixture has already built m_store on this path, so this also shows that building a store
    // creates no file.
    EXPECT_FALSE(std::filesystem::exists(m_store.File()));
}

TEST_F(LeaderboardTest, AFileThatIsNotADatabaseIsReportedAndLeftAlone) {
    const std::string junk = "these are not the scores you are looking for\n";
    std::ofstream(m_store.File(), std::ios::binary) << junk;
    SignIn();

    std::optional<bool> stored;
    GameServicesClient::Instance().Leaderboard().ReportScore(Board, 12, [&](bool ok) { stored = ok; });
    engine::MainThread::RunPending();
    EXPECT_EQ(stored, false);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], HasSubstr(m_store.File().string()));
    // Asked directly, the store throws; through the client the same trouble arrives as a false
    // answer and one logged error.
    EXPECT_THROW(m_store.Top(Board, 10), LeaderboardStoreError);

    EXPECT_EQ(murk::testing::ReadFile(m_store.File()), junk);
}

}  // namespace
