// The wave clock: the wave number through a game, stops and restarts, how long a wave lasts,
// what Stop does to the spawned elements, and the designer data refused at the start.
#include "support/WaveStage.h"

#include "support/Files.h"
#include "support/Process.h"

#include "engine/physics/Body2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/WeakRef.h"
#include "game/elements/spawning/LateralSpawner.h"
#include "game/elements/spawning/SpawnerBase.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <optional>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>


namespace murk::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Plays waves on a simulated clock and reads what happened from the wave number, the log's info
// lines and the objects under the spawning container. A test fixes durations and counts, calls
// Play, and ticks until a number or a line appears. Play places the first objects within the call;
// when a wave ends, the number moves on at once, but the next wave's line is written only after a
// pause, and many checks rest on that gap. The SchedulerData tests at the end use no fixture: they
// give broken tables to the scene loader and to the built program and expect a refusal that names
// the table.
class SchedulerTest : public WavesTest {
protected:
    SchedulerTest() { LoadStage(); }

    // The lines "Wave {n} has time {d}" written so far for wave n.
    std::vector<std::string> WaveLines(int wave) const {
        std::vector<std::string> lines;
        // The text after the number keeps wave 1 from matching the lines of wave 10, and the
        // search accepts the prefix only at the start of a line.
        const std::string prefix = "Wave " + std::to_string(wave) + " has time ";
        for (const std::string& line : log.infos)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
    // Returns at the start of the pause before the wave, since the number changes there. To wait
    // for the wave itself, wait for its line in WaveLines.
    bool TickUntilWave(int wave, double maxSeconds = 60) {
        return TickUntil([&] { return Scheduler().CurrentWaveNum() == wave; }, maxSeconds);
    }
};

TEST_F(SchedulerTest, TheWaveNumberThroughTheFirstWavesAndThePauses) {
    Fix(Scheduler().waveTimeInfo, 3.0f);
    // One pumpkin per wave and nothing else: the first count is the pumpkins', the fourth the
    // ghosts'.
    SetCounts(1, 0, 0, 0, 0);
    EXPECT_EQ(Scheduler().CurrentWaveNum(), 0) << "before the first game";
    EXPECT_FALSE(Scheduler().Enabled()) << "not playing until Play";

    Scheduler().Play(true);
    EXPECT_EQ(log.CountInfo("Starting spawning routine"), 1);
    EXPECT_THAT(log.infos, Contains("Wave 1 has time 3"));
    EXPECT_EQ(Scheduler().CurrentWaveNum(), 1);
    EXPECT_EQ(Spawned().size(), 1u) << "the first object is placed within Play";

    for (int wave = 1; wave <= 3; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave));
        // Each round starts in the tick that wrote the wave's line: after Play for wave 1, after
        // the pause at the foot of this loop for the others. The three seconds therefore contain
        // no pause.
        const double start = Now();
        ASSERT_TRUE(TickUntilWave(wave + 1));
        // The pumpkin's entry (under two seconds) ends before the wave's three seconds do.
        EXPECT_NEAR(Now() - start, 3.0, 1.5 / 60);
        EXPECT_TRUE(WaveLines(wave + 1).empty()) << "the next wave waits for the pause";
        // The pause: already the next wave's number, for one to two seconds.
        const double pauseStart = Now();
        ASSERT_TRUE(TickUntil([&] { return !WaveLines(wave + 1).empty(); }, 3.0));
        EXPECT_GE(Now() - pauseStart, 1.0 - 0.5 / 60);
        // A wait ends on the first tick at or past its time, so it can run over but falls short
        // only by rounding. A pause of 1.505 s, for example, ends after 91 ticks, at about 1.517
        // s.
        EXPECT_LE(Now() - pauseStart, 2.0 + 1.5 / 60);
        EXPECT_EQ(Scheduler().CurrentWaveNum(), wave + 1);
    }
    EXPECT_EQ(log.CountInfo("Starting spawning routine"), 1) << "one wave loop for the whole game";
}

// Stops in the middle of wave 2, lets enough time pass for a third wave to show itself if the loop
// still ran, then resumes and expects wave 2 from its start with the old objects cleared.
TEST_F(SchedulerTest, StopDuringAWaveThenPlayFalsePlaysThatWaveAgainOnAClearStage) {
    // Two entries, so waves 1 and 2 both draw from 8 to 12 s. A range is needed here, because a
    // fixed duration could not show that the replayed wave draws again.
    Scheduler().waveTimeInfo.startingWaveValues = {{8.0f, 12.0f}, {8.0f, 12.0f}};
    SetCounts(2, 1, 1, 1, 0);
    Scheduler().Play(true);
    ASSERT_TRUE(TickUntil([&] { return !WaveLines(2).empty(); }, 30));
    TickSeconds(2.0);
    // Some of these objects are destroyed in the next 20 s, so the list serves only for comparing
    // addresses and is not dereferenced.
    const std::vector<engine::SceneObject*> old = Spawned();
    ASSERT_FALSE(old.empty());

    Scheduler().Stop();
    EXPECT_FALSE(Scheduler().Enabled());
    EXPECT_EQ(Scheduler().CurrentWaveNum(), 2) << "Stop never changes the wave number";
    TickSeconds(1.0);
    EXPECT_EQ(Spawned(), old) << "the spawned objects stay after Stop";
    // Entries under way finish and their despawners then take them in time; nothing new comes.
    TickSeconds(20.0);
    for (engine::SceneObject* child : Spawned())
        EXPECT_NE(std::find(old.begin(), old.end(), child), old.end()) << "placed after Stop";
    EXPECT_TRUE(WaveLines(3).empty()) << "no wave after Stop";
    const std::vector<engine::SceneObject*> left = Spawned();
    ASSERT_FALSE(left.empty()) << "the stopped ones stay";

    Scheduler().Play(false);
    EXPECT_EQ(Scheduler().CurrentWaveNum(), 2);
    ASSERT_EQ(WaveLines(2).size(), 2u) << "wave 2 again, from its beginning";
    // The lines end in the duration, so two different lines for the same wave mean two separate
    // draws.
    EXPECT_NE(WaveLines(2)[0], WaveLines(2)[1]) << "with a fresh duration drawn";
    // Read before the next tick, while the cleared objects are marked as destroyed but can still
    // be asked. After the tick only their addresses are compared.
    for (engine::SceneObject* object : left) EXPECT_TRUE(object->IsDestroyed()) << "Play clears the old objects";
    EXPECT_FALSE(Spawned().empty()) << "and places the new wave's first ones";
    Tick();
    for (engine::SceneObject* child : SpawningObject().Children())
        EXPECT_EQ(std::find(left.begin(), left.end(), child), left.end());
}

// The counterpart to stopping inside a wave. In the pause the number already stands at 2, and
// Play(false) plays the current number, so the finished wave 1 is not repeated.
TEST_F(SchedulerTest, StopDuringThePauseThenPlayFalsePlaysTheNextWave) {
    Fix(Scheduler().waveTimeInfo, 2.0f);
    // With nothing to place, no entry can hold the wave open beyond its two seconds.
    SetCounts(0, 0, 0, 0, 0);
    Scheduler().Play(true);
    ASSERT_TRUE(TickUntilWave(2));
    ASSERT_TRUE(WaveLines(2).empty()) << "in the pause";
    Scheduler().Stop();
    Scheduler().Play(false);
    EXPECT_EQ(WaveLines(2).size(), 1u) << "the wave after the one that had ended";
    EXPECT_EQ(Scheduler().CurrentWaveNum(), 2);
}

TEST_F(SchedulerTest, PlayWhilePlayingAndStopWhileStoppedChangeNothing) {
    Fix(Scheduler().waveTimeInfo, 2.0f);
    SetCounts(2, 0, 0, 1, 0);
    Scheduler().Play(true);
    // Goes on to wave 2 first, because in wave 1 a wrong return to the start would not show in the
    // number.
    ASSERT_TRUE(TickUntil([&] { return !WaveLines(2).empty(); }, 10));
    const std::size_t onStage = Spawned().size();
    ASSERT_GT(onStage, 0u);

    Scheduler().Play(true);
    EXPECT_EQ(Scheduler().CurrentWaveNum(), 2) << "not back to wave 1";
    EXPECT_EQ(Spawned().size(), onStage) << "nothing cleared";
    EXPECT_EQ(log.CountInfo("Starting spawning routine"), 1);

    Scheduler().Stop();
    // The log's length stands for everything the second Stop might do: one more line of any kind
    // would show that it was not ignored.
    const std::size_t lines = log.infos.size();
    Scheduler().Stop();  // the game root does this on its way to a game over
    EXPECT_EQ(log.infos.size(), lines);
    EXPECT_EQ(Scheduler().CurrentWaveNum(), 2);
    EXPECT_FALSE(Scheduler().Enabled());

    // The same call that was ignored while playing now starts a new game, because Stop came
    // between: the number goes back to 1 and a second loop is started.
    Scheduler().Play(true);
    EXPECT_EQ(Scheduler().CurrentWaveNum(), 1) << "a new game starts at wave 1";
    EXPECT_EQ(log.CountInfo("Starting spawning routine"), 2);
}

// Measures wave 1 from Play until the number turns to 2 and compares it with the longer of two
// times: the drawn duration and the end of the last entry, which is taken from the spawners' own
// events.
TEST_F(SchedulerTest, AWaveLastsItsDurationOrUntilItsLastEntryEnds) {
    struct Case {
        const char* name;
        float duration;
        float pumpkins;
        float ghosts;
    };
    const Case cases[] = {
        {"nothing to place", 3.0f, 0, 0},
        {"a pumpkin's entry, shorter than the wave", 3.0f, 1, 0},
        {"a pumpkin's entry outlasting the wave", 0.5f, 1, 0},
        {"a side entry outlasting the wave", 0.5f, 0, 1},
        {"both, side by side", 0.2f, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a stage of its own, so no wave number or leftover object carries over
        // from the case before.
        WaveStage stage("waves/stage.json");
        engine::SceneObject& spawning = stage.SpawningObject();
        auto& scheduler = stage.Scheduler();
        Fix(scheduler.waveTimeInfo, c.duration);
        stage.SetCounts(c.pumpkins, 0, 0, c.ghosts, 0);

        // The last entry of the wave to end, by the tick its spawn-completed event came.
        double lastEntryEnd = 0.0;
        scheduler.Play(true);
        // Pumpkins and ghosts carry different spawner types with an event of the same name.
        // Whichever is found supplies the event, and an object with neither is left alone.
        const auto watch = [&](engine::SceneObject& object) {
            engine::Event<>* completed = nullptr;
            if (auto* s = object.GetComponent<SpawnerBase>()) completed = &s->OnSpawnCompleted();
            if (auto* s = object.GetComponent<LateralSpawner>()) completed = &s->OnSpawnCompleted();
            if (completed) (void)completed->Subscribe([&] { lastEntryEnd = std::max(lastEntryEnd, Now()); });
        };
        // Objects appear during the wave as well as at Play. The container is searched before each
        // tick, so a new one is subscribed to before its entry can end, and the set keeps it from
        // being subscribed to twice.
        std::set<engine::SceneObject*> watched;
        const double start = Now();
        while (scheduler.CurrentWaveNum() == 1 && Now() - start < 20) {
            for (engine::SceneObject* child : spawning.Children())
                if (watched.insert(child).second) watch(*child);
            stage.Tick();
        }
        ASSERT_EQ(scheduler.CurrentWaveNum(), 2);
        const double length = Now() - start;
        EXPECT_EQ(static_cast<float>(watched.size()), c.pumpkins + c.ghosts);
        // With nothing placed, lastEntryEnd stays 0 and the duration wins. With a duration of 0.5
        // and a last entry ending 1.8 s after the start, 1.8 is expected.
        const double expected = std::max(static_cast<double>(c.duration), lastEntryEnd - start);
        EXPECT_GE(length, expected - 0.5 / 60);
        // The upper limit is the wider one, since the end of the last entry may be noticed a tick
        // or two later.
        EXPECT_LE(length, expected + 2.5 / 60) << "the wave ends as soon as both are over";
    }
}

// Catches two ghosts in different states, one released and one still entering, and follows what a
// single Stop does to each: the first halts for good, the second finishes its entry and leaves as
// usual.
TEST_F(SchedulerTest, StopHaltsTheSpawnedElementsButLetsEntriesFinish) {
    Fix(Scheduler().waveTimeInfo, 2.0f);
    SetCounts(0, 0, 0, 2, 0);
    Scheduler().Play(true);
    // The first ghost is out and moving; the second (a gap later) still enters.
    ASSERT_TRUE(TickUntil(
        [&] {
            const auto spawned = Spawned();
            return spawned.size() == 2 && !spawned[0]->GetComponent<LateralSpawner>()->IsSpawning();
        },
        5.0));
    // A few ticks more, so the released ghost has picked up speed and the second one is still on
    // its way in; the two assertions below confirm both.
    Tick(10);
    engine::SceneObject& moving = *Spawned()[0];
    engine::SceneObject& entering = *Spawned()[1];
    ASSERT_NE(moving.GetComponent<engine::Body2D>()->Velocity().x, 0.0f);
    ASSERT_TRUE(entering.GetComponent<LateralSpawner>()->IsSpawning());
    int completed = 0;
    (void)entering.GetComponent<LateralSpawner>()->OnSpawnCompleted().Subscribe([&] { ++completed; });

    Scheduler().Stop();
    // Taken right after Stop and compared exactly three seconds later, so even the slightest drift
    // would show.
    const engine::Vec2 stoppedAt = moving.GetComponent<engine::Body2D>()->Position();
    EXPECT_EQ(moving.GetComponent<engine::Body2D>()->Velocity(), (engine::Vec2{0.0f, 0.0f}));
    TickSeconds(3.0);
    EXPECT_EQ(completed, 1) << "an entry under way finishes";
    EXPECT_EQ(moving.GetComponent<engine::Body2D>()->Position(), stoppedAt);
    // Released after Stop, the late one goes on its way; a second Stop does not reach it.
    const engine::WeakRef<engine::Body2D> late(entering.GetComponent<engine::Body2D>());
    EXPECT_NE(late->Velocity().x, 0.0f);
    // The scheduler is already stopped, so this call does nothing, and the ghost released in the
    // meantime keeps its speed.
    Scheduler().Stop();
    EXPECT_NE(late->Velocity().x, 0.0f);
    // The first one's automatic despawn was pending: cancelled, so it stays, collider on, long
    // after; the late one's started after Stop and takes it away.
    const engine::WeakRef<engine::Collider2D> collider(moving.GetComponent<engine::Collider2D>());
    TickSeconds(20.0);
    ASSERT_TRUE(collider) << "despawned all the same";
    EXPECT_TRUE(collider->Enabled());
    EXPECT_FALSE(late);
}

TEST_F(SchedulerTest, TheWaveLoopClosesWhenItFindsItselfNotPlaying) {
    Fix(Scheduler().waveTimeInfo, 1.0f);
    SetCounts(0, 0, 0, 0, 0);
    Scheduler().Play(true);
    ASSERT_TRUE(TickUntilWave(2));
    // Only Stop switches the flag in the game, and Stop ends the loop at once; switched off
    // behind its back, the loop closes by itself at the end of the pause.
    Scheduler().SetEnabled(false);
    // Longer than the longest pause of two seconds, so the loop has certainly come to look at the
    // flag.
    TickSeconds(2.5);
    EXPECT_EQ(log.CountInfo("Closing spawning routine"), 1);
    EXPECT_TRUE(WaveLines(2).empty());
}

// Tables broken after the start (the game never does this) still end in a clear error line:
// the waves stop, and the half of the wave that could go on does not place anything more.
TEST_F(SchedulerTest, ATableBrokenAfterTheStartEndsTheWavesWithAnErrorLine) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*arrange)(PlatformSpawningSystem&, LateralSpawningSystem&);
        const char* error;
        bool placedAtOnce;  // the half started before the failure placed its first batch
    };
    // The platform half starts before the side half. A fault in the first leaves the stage empty,
    // while a fault in the second is found when the first batch of pumpkins already stands there.
    const Case cases[] = {
        {"platform slots", [](PlatformSpawningSystem& p, LateralSpawningSystem&) { p.numberOfSpawningSlots = 1; },
         "platform spawning: numberOfSpawningSlots must be 2 or more, was 1", false},
        {"side row", [](PlatformSpawningSystem&, LateralSpawningSystem& l) { l.lateralSpawners[1].preferredRow = 5; },
         "lateral spawning: Ghost has preferredRow 5, outside the 3 rows of spawningQuotes", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveStage stage("waves/stage.json");
        engine::SceneObject& spawning = stage.SpawningObject();
        auto& platform = stage.Platform();
        auto& lateral = stage.Lateral();
        Fix(platform._platformSpawners[0].waveSpawnInfo, 5);  // more than one batch
        Fix(platform._platformSpawners[1].waveSpawnInfo, 0);
        // Entry 1 is a ghost, the same one whose row the second case breaks. With a count of 1 the
        // wave has to use that row.
        Fix(lateral.lateralSpawners[1].waveSpawnInfo, 1);
        c.arrange(platform, lateral);
        auto& scheduler = stage.Scheduler();
        scheduler.Play(true);
        ASSERT_EQ(stage.log.errors.size(), 1u);
        EXPECT_THAT(stage.log.errors[0], HasSubstr(c.error));
        const std::vector<engine::SceneObject*> placed = spawning.Children();
        EXPECT_EQ(!placed.empty(), c.placedAtOnce);
        // Five pumpkins are due but at most two come at once, so the others were still waiting
        // when the error came.
        EXPECT_LE(placed.size(), 2u);
        // Five seconds of ticks. The loop below accepts objects that have left in the meantime,
        // but none that were not there before.
        stage.Tick(5 * 60);  // well past the next batch's pause
        for (engine::SceneObject* child : spawning.Children())
            EXPECT_NE(std::find(placed.begin(), placed.end(), child), placed.end()) << "placed after the error";
        // The failed wave is not counted as played, so the number does not move on; Stop still has
        // to work afterwards.
        EXPECT_EQ(scheduler.CurrentWaveNum(), 1);
        scheduler.Stop();
        EXPECT_FALSE(scheduler.Enabled());
    }
}

// ---- designer data the waves cannot play ----

// Three opening waves and nothing after them.
void OnlyStartingWaves(nlohmann::json& table) {
    // Lowest and highest value are equal, so waves 1 to 3 are well defined and wave 4 is the first
    // to need the emptied endless table.
    const nlohmann::json one = {{"minVal", 1}, {"maxVal", 1}};
    table["startingWaveValues"] = nlohmann::json::array({one, one, one});
    table["endlessWaveValues"] = nlohmann::json::array();
}

// Each case takes the real wave template, breaks one table and loads the result as a scene.
// Loading has to throw std::invalid_argument with a message that names the table and, where it
// matters, the first wave that cannot be played.
TEST(SchedulerData, TablesTheWavesCannotPlayStopTheStartNamingTheTable) {
    struct Case {
        const char* name;
        std::function<void(nlohmann::json& components)> arrange;
        const char* message;
    };
    // components: [0] the scheduler, [1] the platform system, [2] the lateral system.
    const Case cases[] = {
        {"one slot", [](nlohmann::json& c) { c[1]["numberOfSpawningSlots"] = 1; },
         "platform spawning: numberOfSpawningSlots must be 2 or more, was 1"},
        {"more objects than slots",
         [](nlohmann::json& c) {
             // The highest count is cut to a whole number: 3.99 gives 3, and with the 5 coins of
             // the next line that makes 8 objects for 7 slots. Rounding to the nearest would
             // report 9.
             c[1]["_platformSpawners"][0]["waveSpawnInfo"]["startingWaveValues"][0] = {{"minVal", 2}, {"maxVal", 3.99}};
             c[1]["_platformSpawners"][1]["waveSpawnInfo"]["startingWaveValues"][0] = {{"minVal", 5}, {"maxVal", 5}};
         },
         "platform spawning: wave 1 can place 8 objects in 7 slots (numberOfSpawningSlots)"},
        {"more objects than slots, late in the endless waves",
         [](nlohmann::json& c) {
             // Wave 7 is the first at which the second endless entries stand at their maximum.
             auto& pumpkins = c[1]["_platformSpawners"][0]["waveSpawnInfo"];
             auto& coins = c[1]["_platformSpawners"][1]["waveSpawnInfo"];
             const nlohmann::json fewer = {{"minVal", 1}, {"maxVal", 4}}, fewest = {{"minVal", 0}, {"maxVal", 1}};
             // The opening waves stay within the slots, with at most 4 pumpkins and 1 coin, so the
             // check has to look beyond them to find the fault.
             pumpkins["startingWaveValues"] = nlohmann::json::array({fewer, fewer, fewer});
             coins["startingWaveValues"] = nlohmann::json::array({fewest, fewest, fewest});
             // The first endless entry allows 3 pumpkins and, with the coins below, 4 objects. The
             // second allows 7, and the coins' 1.99 is cut to 1, which makes the 8 of the message.
             pumpkins["endlessWaveValues"] = nlohmann::json::array({{{"minVal", 2}, {"maxVal", 3}}, {{"minVal", 4}, {"maxVal", 7}}});
             coins["endlessWaveValues"] = nlohmann::json::array({{{"minVal", 0}, {"maxVal", 1}}, {{"minVal", 0}, {"maxVal", 1.99}}});
         },
         "platform spawning: wave 7 can place 8 objects in 7 slots (numberOfSpawningSlots)"},
        {"a row outside the rows", [](nlohmann::json& c) { c[2]["lateralSpawners"][2]["preferredRow"] = 3; },
         "lateral spawning: Ghost has preferredRow 3, outside the 3 rows of spawningQuotes"},
        {"a negative row", [](nlohmann::json& c) { c[2]["lateralSpawners"][0]["preferredRow"] = -1; },
         "lateral spawning: FlyingPumpkin has preferredRow -1, outside the 3 rows of spawningQuotes"},
        {"an empty endless count table",
         [](nlohmann::json& c) { OnlyStartingWaves(c[1]["_platformSpawners"][1]["waveSpawnInfo"]); },
         "platform spawning: count table of Coin: endlessWaveValues is empty, so wave 4 (after the 3 entries of "
         "startingWaveValues) has no value"},
        {"an empty endless side count table",
         [](nlohmann::json& c) { OnlyStartingWaves(c[2]["lateralSpawners"][0]["waveSpawnInfo"]); },
         "lateral spawning: count table of FlyingPumpkin: endlessWaveValues is empty, so wave 4 (after the 3 "
         "entries of startingWaveValues) has no value"},
        {"an empty endless duration table",
         [](nlohmann::json& c) { OnlyStartingWaves(c[0]["waveTimeInfo"]); },
         "wave scheduler: waveTimeInfo: endlessWaveValues is empty, so wave 4 (after the 3 entries of "
         "startingWaveValues) has no value"},
        {"a count below zero",
         [](nlohmann::json& c) {
             // Index 2 is the third opening entry, hence wave 3 in the message; the second kind in
             // the platform table is the coin.
             c[1]["_platformSpawners"][1]["waveSpawnInfo"]["startingWaveValues"][2] = {{"minVal", -1}, {"maxVal", 1}};
         },
         "platform spawning: count table of Coin: wave 3 can count -1 objects"},
    };

    std::ifstream templateFile(std::string(MURK_SOURCE_ASSETS) + "/templates/waves.json");
    const nlohmann::json waves = nlohmann::json::parse(templateFile);
    TempFolder folder;
    // The stage file lies in a temporary folder, so the assets its objects name have to be found
    // through this root.
    engine::Assets::SetRoot(MURK_SOURCE_ASSETS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that one case's broken table does not reach the next.
        nlohmann::json object = waves;
        object["components"][0]["spawnedElementsContainer"] = {{"ref", "Spawning"}};  // a scene path here
        c.arrange(object["components"]);
        // Wraps the single wave object in the smallest scene the test needs: the sorting layers
        // and a list of one object.
        const nlohmann::json stage = {{"sortingLayers", {"Background", "Platforms", "Characters"}},
                                      {"objects", {object}}};
        const std::string path = (folder.Path() / "stage.json").string();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before LoadScene reads it. Each case overwrites the one before.
        std::ofstream(path) << stage.dump();
        WavesLog log;
        engine::Scene scene;
        try {
            engine::LoadScene(scene, path, WavesCatalogue());
            // Reached only if loading did not throw. The failure is not fatal, so the other cases
            // still run.
            ADD_FAILURE() << "the scene started";
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

// The program itself, on an assets folder that is the real one but for a wave table that puts
// a kind on a row that does not exist: it stops at the start with the table named and a
// non-zero status, before a single tick.
TEST(SchedulerData, TheGameDoesNotStartOnATableItCannotPlay) {
    if (!std::filesystem::exists(MURK_BINARY)) GTEST_SKIP() << "the program is not built";
    TempFolder folder;
    const std::filesystem::path assets = folder.Path() / "assets";
    // This folder has to be a real one, since one file inside it differs; the other entries of the
    // assets folder can simply be linked.
    std::filesystem::create_directories(assets / "templates");
    for (const auto& entry : std::filesystem::directory_iterator(MURK_SOURCE_ASSETS)) {
        if (entry.path().filename() != "templates")
            std::filesystem::create_directory_symlink(entry.path(), assets / entry.path().filename());
    }
    // The real waves.json is left out on purpose. If it were linked too, writing the changed table
    // below would go through the link and alter the source assets.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(MURK_SOURCE_ASSETS) / "templates")) {
        if (entry.path().filename() != "waves.json")
            std::filesystem::create_symlink(entry.path(), assets / "templates" / entry.path().filename());
    }
    std::ifstream templateFile(std::string(MURK_SOURCE_ASSETS) + "/templates/waves.json");
    nlohmann::json waves = nlohmann::json::parse(templateFile);
    // Entry 1 is a ghost, and the rows run from 0 to 2, so row 5 does not exist.
    waves["components"][2]["lateralSpawners"][1]["preferredRow"] = 5;
    std::ofstream(assets / "templates" / "waves.json") << waves.dump();

    const std::string errors = (folder.Path() / "errors.txt").string();
    const std::string assetsArg = assets.string();
    const std::string dataArg = (folder.Path() / "data").string();
    // Without a window and with a limit on its run, a game that did accept the table would end by
    // itself; the status check below then tells it from a refusal.
    Process game({MURK_BINARY, "--headless", "--seed", "1", "--quit-after", "5", "--no-analytics", "--assets",
                  assetsArg, "--data-dir", dataArg},
                 EnvironmentWith({}), errors);
    ASSERT_GT(game.Pid(), 0) << game.Error();
    // An empty result means that the time ran out, which is checked before the status is read.
    const std::optional<int> status = game.Wait(std::chrono::seconds(60));
    ASSERT_TRUE(status.has_value()) << "it was still running after a minute";
    EXPECT_NE(*status, 0);
    // A process killed by a signal is commonly reported as 128 plus the signal's number, for
    // example 139 for a segmentation fault, so a crash does not pass for a refusal.
    EXPECT_LT(*status, 128) << "it ended on a signal instead of refusing the data";
    // The program's error output was sent to this file, and it must carry the same message that
    // the scene loader throws, after the word error.
    EXPECT_THAT(ReadFile(errors),
                HasSubstr("error: lateral spawning: Ghost has preferredRow 5, outside the 3 rows of spawningQuotes"));
}

}  // namespace
}  // namespace murk::testing
