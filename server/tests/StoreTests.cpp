// The leaderboard's records on both databases: the schema made and upgraded once, names taken
// once, each player's best with ranks that put equal scores in the order they were reached,
// one row for a replay sent twice, and player text that stays text.
#include "TestSupport.h"

#include "server/ScoreStore.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <thread>

namespace murk::testing {
namespace {

using server::ScoreStore;
using server::Standing;
using server::VerifiedScore;

// Each test starts with a migrated, empty database of its own. The store uses the pool and the
// pool uses the database, so the members are declared in that order and destroyed in reverse.
class StoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        m_db = MakeDatabase(GetParam(), m_folder);
        MURK_REQUIRE_DATABASE(m_db, GetParam());
        m_pool = PoolFor(m_db.url);
        m_store = std::make_unique<ScoreStore>(*m_pool);
        m_store->Migrate();
    }

    // Makes a player and returns the id that AddScore needs. The selector comes from the name, so
    // the new row can be found again. Call it once for each name: a second call fails, since the
    // name is taken.
    std::int64_t Player(const std::string& name) {
        // fmt rather than +: GCC 12 misreads short literal concatenations at -O3 (-Wrestrict).
        EXPECT_TRUE(m_store->CreatePlayer(name, fmt::format("sel-{}", name), fmt::format("hash-{}", name),
                                          "2026-01-01T00:00:00.000Z"));
        return m_store->FindPlayerBySelector(fmt::format("sel-{}", name))->id;
    }

    // Tests vary the score, the time, the board and the key; the rest is filler. The key decides
    // whether two submissions are the same replay, so a call meant to add a row needs a new one.
    server::Accepted Add(std::int64_t player, std::int64_t score, const std::string& at, const std::string& key,
                         const std::string& board = "global") {
        VerifiedScore s;
        s.leaderboardId = board;
        s.score = score;
        s.version = "murkhollow test";
        // The largest unsigned 64-bit value, kept as text because it does not fit a signed 64-bit
        // database column.
        s.seed = "18446744073709551615";
        s.start = R"({"Coins":0,"HighScore":0})";
        s.input = "0.5 down left\n";
        s.replayKey = key;
        s.achievedAt = at;
        return m_store->AddScore(player, s);
    }

    TempFolder m_folder;
    TestDatabase m_db;
    std::unique_ptr<server::ConnectionPool> m_pool;
    std::unique_ptr<ScoreStore> m_store;
};

// Puts rank, name and score in one string, such as "1 Mira 12", so one comparison checks the
// order, the ranks and the scores together.
std::vector<std::string> Lines(const std::vector<Standing>& rows) {
    std::vector<std::string> lines;
    for (const Standing& r : rows) lines.push_back(fmt::format("{} {} {}", r.rank, r.player, r.score));
    return lines;
}

TEST_P(StoreTest, MigratingAgainOrFromManyServersAtOnceKeepsOneSchemaAndItsRows) {
    // A row stored before the repeated migrations, so that a migration which rebuilt the tables
    // would show as a lost score.
    Add(Player("Mira"), 12, "2026-01-01T00:00:01.000Z", "k1");
    std::vector<std::thread> servers;
    // Each thread has its own store on the shared pool, as separate servers would on one database.
    // The threads use the fixture by reference and are joined before it is read. An exception in
    // one of them would end the whole test program.
    for (int i = 0; i < 4; ++i) servers.emplace_back([&] { ScoreStore(*m_pool).Migrate(); });
    for (auto& t : servers) t.join();
    auto db = m_pool->Borrow();
    EXPECT_EQ(server::AsInt(db->Query("SELECT COUNT(*) FROM schema_version")[0][0]), 1);
    EXPECT_EQ(server::AsInt(db->Query("SELECT version FROM schema_version")[0][0]), ScoreStore::SchemaVersion);
    EXPECT_THAT(Lines(m_store->Top("global", 10)), ::testing::ElementsAre("1 Mira 12"));
}

TEST_P(StoreTest, ADatabaseFromANewerServerIsRefusedAndLeftAsItIs) {
    {
        // The block ends the loan of the connection before Migrate asks the pool for one.
        auto db = m_pool->Borrow();
        db->Query("UPDATE schema_version SET version = ?1", {std::int64_t{ScoreStore::SchemaVersion + 1}});
    }
    try {
        m_store->Migrate();
        FAIL() << "a newer schema was taken";
    } catch (const server::DatabaseError& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("newer than this server's"));
    }
    auto db = m_pool->Borrow();
    // The version is still the higher one, so the refusal came before anything was written over
    // it.
    EXPECT_EQ(server::AsInt(db->Query("SELECT version FROM schema_version")[0][0]), ScoreStore::SchemaVersion + 1);
}

TEST_P(StoreTest, ANameIsTakenOnceAndHostileTextIsStoredAsText) {
    const std::string hostile = "'); DROP TABLE players;--";
    EXPECT_TRUE(m_store->CreatePlayer(hostile, "s1", "h1", "t"));
    // Only the name is the same; the selector and the hash are new, so the refusal can come from
    // the name alone. The lookup of "s2" below shows that the failed attempt left no row.
    EXPECT_FALSE(m_store->CreatePlayer(hostile, "s2", "h2", "t"));
    const auto found = m_store->FindPlayerBySelector("s1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, hostile);
    EXPECT_FALSE(m_store->FindPlayerBySelector("s2"));
    // Pasted into the SQL text, this selector would match every row; as a bound value it matches
    // none.
    EXPECT_FALSE(m_store->FindPlayerBySelector("' OR '1'='1"));
}

TEST_P(StoreTest, TheBoardListsEachPlayersBestAndEqualScoresByWhoReachedThemFirst) {
    const auto mira = Player("Mira"), rook = Player("Rook"), wren = Player("Wren");
    Add(mira, 20, "2026-01-01T00:00:01.000Z", "m1");
    Add(rook, 30, "2026-01-01T00:00:02.000Z", "r1");
    Add(wren, 30, "2026-01-01T00:00:03.000Z", "w1");
    Add(mira, 30, "2026-01-01T00:00:04.000Z", "m2");  // reaches 30 last
    Add(mira, 25, "2026-01-01T00:00:05.000Z", "m3");  // lower: the best stays
    Add(rook, 5, "2026-01-01T00:00:06.000Z", "r2", "other");

    // All three have 30 as their best. Rook reached it at second 2, Wren at 3 and Mira at 4, and
    // Mira's earlier 20 gives her no better place.
    EXPECT_THAT(Lines(m_store->Top("global", 10)), ::testing::ElementsAre("1 Rook 30", "2 Wren 30", "3 Mira 30"));
    EXPECT_THAT(Lines(m_store->Top("global", 2)), ::testing::ElementsAre("1 Rook 30", "2 Wren 30"));
    EXPECT_THAT(Lines(m_store->Top("other", 10)), ::testing::ElementsAre("1 Rook 5"));
    const auto miraBest = m_store->PlayerBest("global", "Mira");
    ASSERT_TRUE(miraBest);
    EXPECT_EQ(miraBest->rank, 3);
    EXPECT_EQ(miraBest->score, 30);
    EXPECT_EQ(miraBest->achievedAt, "2026-01-01T00:00:04.000Z");
    EXPECT_FALSE(m_store->PlayerBest("global", "Nobody"));
    const auto wrenElsewhere = m_store->PlayerBest("other", "Wren");
    ASSERT_TRUE(wrenElsewhere);
    // An unknown name gives no value at all, while a known player without a score on that board
    // gives a standing with rank 0. Callers have to tell the two apart.
    EXPECT_EQ(wrenElsewhere->rank, 0) << "a known player without a score there";
    // All six submissions stay as rows, including those that were not a best.
    EXPECT_EQ(m_store->AllScores().size(), 6u);
}

TEST_P(StoreTest, TheSameReplaySentTwiceIsOneRowAndAnswersTheSameStanding) {
    const auto mira = Player("Mira");
    const auto first = Add(mira, 17, "2026-01-01T00:00:01.000Z", "same");
    // Same key, later time. The answer must carry the first time, or sending a replay again would
    // move the player behind others with an equal score.
    const auto again = Add(mira, 17, "2026-01-01T00:00:09.000Z", "same");
    EXPECT_FALSE(first.repeated);
    EXPECT_TRUE(again.repeated);
    EXPECT_EQ(again.best.rank, 1);
    EXPECT_EQ(again.best.score, 17);
    EXPECT_EQ(again.best.achievedAt, "2026-01-01T00:00:01.000Z");
    EXPECT_EQ(m_store->AllScores().size(), 1u);
}

TEST_P(StoreTest, ConcurrentSubmissionsOfOnePlayerKeepTheHighestAsTheBest) {
    const auto mira = Player("Mira");
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i)
        clients.emplace_back([&, i] {
            // The scores run from 0 to 39 and each has its own key, so 40 rows are expected and
            // the best is 7 * 5 + 4 = 39. A lower score that finishes late must not replace a
            // higher one. The times are all equal, so the score alone decides.
            for (int j = 0; j < 5; ++j) Add(mira, i * 5 + j, "2026-01-01T00:00:01.000Z", fmt::format("k{}", i * 5 + j));
        });
    for (auto& t : clients) t.join();
    EXPECT_THAT(Lines(m_store->Top("global", 10)), ::testing::ElementsAre("1 Mira 39"));
    EXPECT_EQ(m_store->AllScores().size(), 40u);
}

INSTANTIATE_TEST_SUITE_P(Databases, StoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
}  // namespace murk::testing
