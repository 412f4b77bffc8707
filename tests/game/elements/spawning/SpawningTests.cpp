// The two spawning systems and the entries they play: counts, slots, batches, gaps, rows and
// sides, the end of a wave's placing, and the data that cannot be played.
#include "support/WaveStage.h"

#include "engine/data/Assets.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/elements/spawning/LateralSpawner.h"
#include "game/elements/spawning/PlatformSpawner.h"
#include "game/elements/spawning/SimpleSpawner.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace murk::testing {
namespace {

using ::testing::Contains;

// Plays waves on a loaded stage tick by tick and checks where and when each object appears, how
// its entry runs and when a wave's routine ends. The first fixture starts a spawning system's
// routine, notes new children of the shared container on every tick and compares the notes with
// the expected slots, gaps, rows and sides. Notes and seen pointers must be cleared together with
// the stage between rounds. The second fixture leaves the systems out: it makes one object,
// subscribes to its spawner's events where needed, calls Spawn and ticks until the entry is over.
class SpawningTest : public WavesTest {
protected:
    SpawningTest() { LoadStage(); }

    // Starting the routine also runs its first step, so objects of the first batch exist, and an
    // empty wave has already ended, when this returns. SpawnItems checks its tables before that
    // and throws from the call itself.
    engine::RoutineHandle StartPlatform(int wave) {
        return Platform().StartRoutine(Platform().SpawnItems(&SpawningObject(), wave));
    }
    engine::RoutineHandle StartLateral(int wave) {
        return Lateral().StartRoutine(Lateral().SpawnItems(&SpawningObject(), wave));
    }

    // Objects that appeared in the container, with the tick at which each appeared.
    struct Placement {
        // Not owned, and the object may be destroyed while the note remains. Tests that look back
        // over a whole wave use the copied tick and position instead.
        engine::SceneObject* object;
        std::int64_t tick;
        engine::Vec2 position;  // where it was put when it appeared
        // Stays NAN for platform objects and for side entries that have not completed. A
        // comparison with NAN fails, so an entry that was never released cannot pass a position
        // check by accident.
        float releasedX = NAN;  // a side entry's x when it was released, before it moves on
    };
    // Compares the container's children with those already seen and records the newcomers at the
    // current tick. It has to run on every tick, or an object would be noted too late and with a
    // position it has already moved to.
    void NotePlacements() {
        for (engine::SceneObject* child : Spawned()) {
            if (!seen.insert(child).second) continue;
            placements.push_back({child, engine::Time::Tick(), child->GetTransform().Position().XY()});
            if (auto* spawner = child->GetComponent<LateralSpawner>()) {
                // The callback keeps an index rather than a pointer to the note, because a later
                // push_back may move the vector's elements. The index is good until ClearStage
                // empties the vector.
                const std::size_t index = placements.size() - 1;
                const engine::Body2D* body = child->GetComponent<engine::Body2D>();
                (void)spawner->OnSpawnCompleted().Subscribe(
                    [this, index, body] { placements[index].releasedX = body->Position().x; });
            }
        }
    }
    // Clears the stage between two rounds of a test: destroyed objects' memory may come back
    // for new ones, so what was seen is forgotten too.
    void ClearStage() {
        for (engine::SceneObject* child : Spawned()) scene.Destroy(*child);
        Tick();
        seen.clear();
        placements.clear();
    }
    // Runs a started spawning routine to its end, noting placements on the way.
    void RunToEnd(const engine::RoutineHandle& routine, double maxSeconds = 30) {
        // The first step ran inside StartRoutine, so its objects must be noted before time moves
        // on. Without this call they would carry the next tick, and the checks against the
        // starting tick would fail.
        NotePlacements();
        ASSERT_TRUE(TickUntil(
            [&] {
                // Noted before the routine is asked whether it still runs, so objects placed in
                // its last step are not missed. If the time limit passes, the assertion leaves
                // this helper but not the test, which is why callers go on to check the number of
                // placements.
                NotePlacements();
                return !routine.IsRunning();
            },
            maxSeconds));
    }

    // Used for identity alone; the pointers in it are never followed.
    std::set<engine::SceneObject*> seen;
    std::vector<Placement> placements;
};

TEST_F(SpawningTest, CountsAreTheFloorOfTheTableAndEveryKindIsLogged) {
    // The first two counts belong to the platform kinds and the last three to the side kinds. 2.99
    // must give 2 and 1.99 must give 1; rounding to nearest would give 3 and 2.
    SetCounts(2.99f, 0.0f, 0.0f, 1.99f, 0.0f);
    RunToEnd(StartPlatform(1));
    EXPECT_EQ(Spawned().size(), 2u);
    EXPECT_THAT(log.infos, Contains("Spawning 2 of type Pumpkin"));
    EXPECT_THAT(log.infos, Contains("Spawning 0 of type Coin"));

    RunToEnd(StartLateral(1));
    // Both systems place into the same container, so the two pumpkins from the platform wave are
    // counted along with the one ghost.
    EXPECT_EQ(Spawned().size(), 3u);
    EXPECT_THAT(log.infos, Contains("Spawning 0 of type FlyingPumpkin"));
    EXPECT_THAT(log.infos, Contains("Spawning 1 of type Ghost"));
    // Two side kinds share the type name Ghost, one with a count of 1 and one with 0, so both
    // lines are expected in the log.
    EXPECT_THAT(log.infos, Contains("Spawning 0 of type Ghost"));
}

TEST_F(SpawningTest, AWaveWithNothingToPlaceEndsWithinItsFirstStep) {
    SetCounts(0, 0, 0, 0, 0);
    // No tick passes between the start and this check, so the routine has to finish inside its
    // very first step.
    EXPECT_FALSE(StartPlatform(1).IsRunning());
    EXPECT_FALSE(StartLateral(1).IsRunning());
    // Two platform kinds and three side kinds make five lines: a kind with nothing to place is
    // still logged.
    EXPECT_EQ(log.CountInfoStartingWith("Spawning 0 of type "), 5);
    EXPECT_TRUE(Spawned().empty());
}

TEST_F(SpawningTest, PlatformObjectsTakeFreeSlotsInBatchesOfOneOrTwo) {
    const PlatformSpawningSystem& platform = Platform();
    std::set<float> slots;
    // The slots divide the range evenly with both ends included. With 7 slots, slot 0 is the
    // minimum, slot 3 is 3/6 of the way and slot 6 is the maximum. A single slot would divide by
    // zero. The values are looked up exactly later, so the order of the float operations matters
    // here.
    for (int i = 0; i < platform.numberOfSpawningSlots; ++i)
        slots.insert(platform.minXPosition + (platform.maxXPosition - platform.minXPosition) *
                                                 (static_cast<float>(i) / static_cast<float>(platform.numberOfSpawningSlots - 1)));
    for (int wave = 1; wave <= 3; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave));
        const int slotCount = platform.numberOfSpawningSlots;
        // The two kinds together fill the platform exactly: with 7 slots, 5 of the first and 2 of
        // the second. Any slot used twice would then leave another one empty.
        SetCounts(static_cast<float>(slotCount - 2), 2, 0, 0, 0);  // every slot taken
        const std::int64_t start = engine::Time::Tick();
        RunToEnd(StartPlatform(wave));
        ASSERT_EQ(placements.size(), static_cast<std::size_t>(slotCount));
        EXPECT_EQ(placements.front().tick, start) << "the first batch is placed in the frame the wave starts";

        std::set<float> taken;
        // Objects noted at the same tick form one batch. The map is ordered by tick, so the loop
        // below meets the batches in the order they were placed.
        std::map<std::int64_t, int> batches;
        for (const Placement& p : placements) {
            EXPECT_TRUE(slots.count(p.position.x)) << p.position.x << " is not a slot";
            EXPECT_TRUE(taken.insert(p.position.x).second) << "slot " << p.position.x << " taken twice in one wave";
            ++batches[p.tick];
        }
        std::int64_t previous = -1;
        for (const auto& [tick, size] : batches) {
            EXPECT_TRUE(size == 1 || size == 2) << size << " objects in one batch";
            if (previous >= 0) {
                // The pause between batches lies between 0.5 and 1.5 seconds, which is 30 to 90
                // ticks at 60 per second. One more tick is allowed at the top because the routine
                // resumes on whole ticks.
                EXPECT_GE(tick - previous, TicksFor(0.5));
                EXPECT_LE(tick - previous, TicksFor(1.5) + 1);
            }
            previous = tick;
        }
        // The wave's placing ends only once the last object has landed with its collider on.
        for (const Placement& p : placements) {
            EXPECT_FALSE(p.object->GetComponent<SpawnerBase>()->IsSpawning());
            EXPECT_TRUE(p.object->GetComponent<engine::Collider2D>()->Enabled());
        }
        // The last entry alone takes at least 0.3 + 1.0 + 0.5 = 1.8 seconds, or 108 ticks. A
        // routine that ended right after placing its last object would fail here.
        EXPECT_GE(engine::Time::Tick() - placements.back().tick, TicksFor(0.3 + 1.0 + 0.5));
        // Slots come back at the next wave; clear the stage so the next wave's x are its own.
        ClearStage();
    }
}

TEST_F(SpawningTest, AnObjectDestroyedDuringItsEntryNoLongerHoldsTheWave) {
    SetCounts(1, 0, 0, 1, 0);  // each placed at once, in the first step
    const engine::RoutineHandle platform = StartPlatform(1);
    const engine::RoutineHandle lateral = StartLateral(1);
    // 0.2 seconds is 12 ticks, well inside both kinds of entry, so neither object has completed
    // when it is destroyed.
    TickSeconds(0.2);
    // Everything placed so far still enters; destroy every one of them mid-entry.
    for (engine::SceneObject* child : Spawned()) scene.Destroy(*child);
    // Both end at once rather than wait for entries that will never finish.
    ASSERT_TRUE(TickUntil([&] { return !platform.IsRunning() && !lateral.IsRunning(); }, 2.0 / 60));
    // The lists keep their entry for a destroyed object; it is the reference inside that becomes
    // empty. Checking the size first keeps the loops below from passing over an empty list.
    ASSERT_EQ(Platform().SpawnedObjectsDuringLastWave().size(), 1u);
    ASSERT_EQ(Lateral().SpawnedObjectsDuringLastWave().size(), 1u);
    for (const auto& ref : Platform().SpawnedObjectsDuringLastWave()) EXPECT_FALSE(ref) << "a weak reference reads empty";
    for (const auto& ref : Lateral().SpawnedObjectsDuringLastWave()) EXPECT_FALSE(ref) << "a weak reference reads empty";
}

TEST_F(SpawningTest, DataThatCannotBePlayedStopsWithAnErrorNamingTheTable) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Both systems are
        // handed over, and each case changes the one it is about.
        void (*arrange)(PlatformSpawningSystem&, LateralSpawningSystem&);
        // Chooses the system whose SpawnItems is called: true for the side system, false for the
        // platform.
        bool lateral;
        int wave;
        const char* message;
    };
    const Case cases[] = {
        {"more objects than slots", [](PlatformSpawningSystem& p, LateralSpawningSystem&) {
             // Neither count is too large by itself, but 6 + 2 = 8 objects do not fit in 7 slots.
             // The check has to add up the kinds.
             Fix(p._platformSpawners[0].waveSpawnInfo, 6);
             Fix(p._platformSpawners[1].waveSpawnInfo, 2);
         }, false, 3, "platform spawning: wave 3 places 8 objects in 7 slots"},
        {"one slot", [](PlatformSpawningSystem& p, LateralSpawningSystem&) { p.numberOfSpawningSlots = 1; },
         false, 1, "platform spawning: numberOfSpawningSlots must be 2 or more, was 1"},
        {"empty endless table", [](PlatformSpawningSystem& p, LateralSpawningSystem&) {
             // With three starting entries, wave 4 is the first to need the endless table, which
             // is emptied here. Waves 1 to 3 would not reach it.
             p._platformSpawners[1].waveSpawnInfo.startingWaveValues = {{1, 1}, {1, 1}, {1, 1}};
             p._platformSpawners[1].waveSpawnInfo.endlessWaveValues.clear();
         }, false, 4, "platform spawning: count table of Coin: wave 4 is past the 3 starting entries and the endless table is empty"},
        {"negative count", [](PlatformSpawningSystem& p, LateralSpawningSystem&) {
             Fix(p._platformSpawners[0].waveSpawnInfo, -1);
         }, false, 1, "platform spawning: count table of Pumpkin gives -1 objects for wave 1"},
        {"row outside the rows", [](PlatformSpawningSystem&, LateralSpawningSystem& l) {
             // The rows are numbered 0 to 2, so 3 is the first value outside them.
             l.lateralSpawners[2].preferredRow = 3;
         }, true, 1, "lateral spawning: Ghost has preferredRow 3, outside the 3 rows of spawningQuotes"},
        {"empty lateral endless table", [](PlatformSpawningSystem&, LateralSpawningSystem& l) {
             l.lateralSpawners[0].waveSpawnInfo.startingWaveValues = {{1, 1}, {1, 1}, {1, 1}};
             l.lateralSpawners[0].waveSpawnInfo.endlessWaveValues.clear();
         }, true, 4, "lateral spawning: count table of FlyingPumpkin: wave 4 is past the 3 starting entries and the endless table is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stage for each case, so the table spoiled by one case cannot cause the error
        // expected from the next.
        WaveStage stage("waves/stage.json");
        engine::SceneObject& spawning = stage.SpawningObject();
        auto& platform = stage.Platform();
        auto& lateral = stage.Lateral();
        c.arrange(platform, lateral);
        try {
            // The routine is created but never started, so the error must come from the call to
            // SpawnItems and not from a later step of the routine.
            if (c.lateral)
                (void)lateral.SpawnItems(&spawning, c.wave);
            else
                (void)platform.SpawnItems(&spawning, c.wave);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_TRUE(dynamic_cast<const std::invalid_argument*>(&e) || dynamic_cast<const std::out_of_range*>(&e));
        }
        // Also guards against a check made kind by kind while placing, which would leave the
        // objects of earlier kinds on the stage.
        EXPECT_TRUE(spawning.Children().empty()) << "nothing is placed from a table that cannot be played";
    }
}

TEST_F(SpawningTest, SideGapsShortenAsTheEndlessWavesProgress) {
    // The first side kind's tables: 3 starting and 2 endless entries, as in the worked example.
    WaveSpawnInfo& pacing = Lateral().lateralSpawners[0].waveSpawnInfo;
    // With 3 starting and 2 endless entries, progress is 0 up to wave 4, 0.5 for waves 5 and 6,
    // and 1 from wave 7 on. The gap follows it as 1.0 - 0.3 * progress, which gives the 1.0, 0.85
    // and 0.7 seconds below. Each pair has equal ends, so every wave places three objects.
    pacing.startingWaveValues = {{3, 3}, {3, 3}, {3, 3}};
    pacing.endlessWaveValues = {{3, 3}, {3, 3}};
    // With the other two kinds at zero, a wave has exactly three entries and two gaps to measure.
    Fix(Lateral().lateralSpawners[1].waveSpawnInfo, 0);
    Fix(Lateral().lateralSpawners[2].waveSpawnInfo, 0);
    const struct {
        int wave;
        double gap;
    } rows[] = {{1, 1.0}, {4, 1.0}, {5, 0.85}, {6, 0.85}, {7, 0.7}, {30, 0.7}};
    for (const auto& row : rows) {
        SCOPED_TRACE("wave " + std::to_string(row.wave));
        ClearStage();
        // Read after ClearStage, which itself uses up a tick.
        const std::int64_t start = engine::Time::Tick();
        const engine::RoutineHandle routine = StartLateral(row.wave);
        RunToEnd(routine);
        ASSERT_EQ(placements.size(), 3u);
        EXPECT_EQ(placements[0].tick, start);
        // The expected distances are 60, 51 and 42 ticks; one tick either way is allowed for
        // rounding to whole ticks.
        EXPECT_NEAR(static_cast<double>(placements[1].tick - placements[0].tick), row.gap * 60, 1.0);
        EXPECT_NEAR(static_cast<double>(placements[2].tick - placements[1].tick), row.gap * 60, 1.0);
        // No gap after the last one: the routine ends when its entry does, about two seconds on.
        EXPECT_NEAR(static_cast<double>(engine::Time::Tick() - placements[2].tick), 2.0 * 60, 2.0);
    }
}

TEST_F(SpawningTest, ObjectsSharingARowAndASideAreStaggeredOutward) {
    SetCounts(0, 0, 0, 2, 0);
    // The shipped waves keep ghosts apart in time instead (offset 0); the stagger is the rule
    // all the same.
    Lateral().xOffsetForMultipleAtSomeQuote = 1.2f;
    // With no minimum time apart, two ghosts on one side are not held back for each other, and the
    // offset alone separates them.
    Lateral().minSecondsApartOnOneSide = 0.0f;
    const LateralSpawningSystem& lateral = Lateral();
    const float row = lateral.spawningQuotes[0];
    const float offset = lateral.xOffsetForMultipleAtSomeQuote;
    bool sameSideSeen = false, bothSidesSeen = false;
    // The side is drawn at random, so seeds are tried until one wave had both ghosts on the same
    // side and another had them on opposite sides. The check after the loop fails if 12 seeds were
    // not enough, so neither branch can go untested unnoticed.
    for (std::uint64_t seed = 1; seed <= 12 && !(sameSideSeen && bothSidesSeen); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random::Seed(seed);
        const engine::RoutineHandle routine = StartLateral(1);
        RunToEnd(routine);
        ASSERT_EQ(placements.size(), 2u);
        std::vector<LateralSpawner*> spawners;
        for (const Placement& p : placements) {
            EXPECT_FLOAT_EQ(p.position.y, row);
            spawners.push_back(p.object->GetComponent<LateralSpawner>());
        }
        const auto endX = [](const Placement& p) { return p.releasedX; };
        // Direction is the way the object travels, so one going left came in from the right-hand
        // position.
        const auto& side = [&](const LateralSpawner* s) {
            return s->Direction() == Direction::Left ? lateral.rightSpawningPosition : lateral.leftSpawningPosition;
        };
        // Outward means away from the middle: towards larger x on the right side and smaller x on
        // the left.
        const float outward0 = spawners[0]->Direction() == Direction::Left ? 1.0f : -1.0f;
        EXPECT_FLOAT_EQ(placements[0].position.x, side(spawners[0]).hiddenXPosition);
        EXPECT_NEAR(endX(placements[0]), side(spawners[0]).spawnXPosition, 0.011);
        if (spawners[0]->Direction() == spawners[1]->Direction()) {
            sameSideSeen = true;
            // The offset moves both ends of the slide. From the right, the second ghost starts 1.2
            // further right than the first and also stops 1.2 further right, so the two never
            // share a resting place.
            EXPECT_FLOAT_EQ(placements[1].position.x, side(spawners[1]).hiddenXPosition + outward0 * offset);
            EXPECT_NEAR(endX(placements[1]), side(spawners[1]).spawnXPosition + outward0 * offset, 0.011);
        } else {
            bothSidesSeen = true;
            // Objects are counted per row and side together: a second ghost in the same row but on
            // the other side gets no offset.
            EXPECT_FLOAT_EQ(placements[1].position.x, side(spawners[1]).hiddenXPosition);
        }
        ClearStage();
    }
    EXPECT_TRUE(sameSideSeen && bothSidesSeen) << "the seeds tried never gave both cases";
}

TEST_F(SpawningTest, KindsThatKeepApartEnterASideOnlyTheirTimeAfterTheLastOneThere) {
    // Rows 0 and 1 keep apart (the ghosts), row 2 does not (the flying pumpkins). At wave 30 the
    // gap between entries is 0.7 s, so without the rule two ghosts of one side would follow each
    // other at that gap.
    SetCounts(0, 0, 3, 3, 2);
    LateralSpawningSystem& lateral = Lateral();
    lateral.minSecondsApartOnOneSide = 1.5f;
    lateral.lateralSpawners[0].keepsApartOnItsSide = false;
    lateral.lateralSpawners[1].keepsApartOnItsSide = true;
    lateral.lateralSpawners[2].keepsApartOnItsSide = true;
    // In ticks, 90 for the time apart and 42 for the ordinary gap.
    const std::int64_t apart = TicksFor(1.5), gap = TicksFor(0.7);
    bool heldBack = false, pumpkinsFollowedClosely = false;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random::Seed(seed);
        RunToEnd(StartLateral(30));
        ASSERT_EQ(placements.size(), 8u);
        // Ghosts of both rows share this record, because the time apart is kept per side and not
        // per row.
        std::map<Direction, std::int64_t> lastGhost;  // by the way it goes: the side it came from
        std::map<Direction, std::int64_t> lastPumpkin;
        for (std::size_t i = 0; i < placements.size(); ++i) {
            const Placement& p = placements[i];
            // By the side it came in from (the objects of the first entries may be gone by now).
            const Direction way = p.position.x > 0.0f ? Direction::Left : Direction::Right;
            // The kind is told by its row, since the object itself may already be destroyed. Row 2
            // holds the flying pumpkins and the other two rows hold ghosts.
            const bool ghost = p.position.y != lateral.spawningQuotes[2];
            if (i > 0) {
                EXPECT_GE(p.tick - placements[i - 1].tick, gap - 1) << "never sooner than the gap";
            }
            auto& last = ghost ? lastGhost : lastPumpkin;
            if (last.count(way)) {
                const std::int64_t since = p.tick - last[way];
                if (ghost) {
                    EXPECT_GE(since, apart - 1) << "object " << i;
                }
                // Two ordinary gaps make 84 ticks, still under the limit of 89, so pumpkins on one
                // side count as close even with another object between them.
                if (!ghost && since < apart - 1) pumpkinsFollowedClosely = true;
            }
            // A wait of more than 43 ticks since the previous object, whatever its side, cannot
            // come from the ordinary gap alone, so the rule must have delayed this ghost.
            if (ghost && i > 0 && p.tick - placements[i - 1].tick > gap + 1) heldBack = true;
            // Updated after the checks; earlier, the object would be compared with itself and the
            // distance would be 0.
            last[way] = p.tick;
        }
        ClearStage();
    }
    EXPECT_TRUE(heldBack) << "no ghost was ever held back: the seeds do not show the rule";
    EXPECT_TRUE(pumpkinsFollowedClosely) << "kinds that do not keep apart are held back too";
}

// ---- the entries ----

class EntryTest : public WavesTest {
protected:
    EntryTest() { LoadStage(); }

    // Puts the object in the same container the systems use but does not start its entry; the test
    // calls Spawn with its own values.
    engine::SceneObject& Make(const char* templatePath) {
        return scene.Instantiate(engine::Assets::GetTemplate(templatePath), &SpawningObject());
    }

    struct Counter {
        int started = 0;
        int completed = 0;
        // Both flags are copied inside the completion callback, because they describe that moment
        // and may differ once Spawn's routine has moved on.
        bool spawningWhenCompleted = false;
        bool colliderOnWhenCompleted = false;
    };
    // The callbacks hold references to all three arguments, so these must stay alive for as long
    // as the events can fire.
    template <typename Spawner>
    void Watch(Spawner& spawner, engine::Collider2D& collider, Counter& counter) {
        (void)spawner.OnSpawnStarted().Subscribe([&counter] { ++counter.started; });
        (void)spawner.OnSpawnCompleted().Subscribe([&spawner, &collider, &counter] {
            ++counter.completed;
            counter.spawningWhenCompleted = spawner.IsSpawning();
            counter.colliderOnWhenCompleted = collider.Enabled();
        });
    }
};

TEST_F(EntryTest, APlatformEntryRisesHopsAndLandsWithItsColliderOffUntilThen) {
    engine::SceneObject& pumpkin = Make("templates/pumpkin.json");
    auto& spawner = *pumpkin.GetComponent<PlatformSpawner>();
    auto& body = *pumpkin.GetComponent<engine::Body2D>();
    auto& collider = *pumpkin.GetComponent<engine::Collider2D>();
    auto& renderer = *pumpkin.GetComponent<engine::SpriteRenderer>();
    Counter counter;
    Watch(spawner, collider, counter);

    const std::int64_t start = engine::Time::Tick();
    spawner.Spawn(1.1f, -3.0f);
    EXPECT_EQ(counter.started, 1);
    // No tick has passed, so Spawn itself must put the body at its starting height. The -3.0
    // passed as y does not appear here or at the landing, where the spawner's own heights are
    // expected.
    EXPECT_EQ(body.Position(), (engine::Vec2{1.1f, spawner.spawningQuote}));
    EXPECT_EQ(renderer.SortingLayerName(), spawner.sortingLayerStringAtSpawning);

    // Asked again while it enters: nothing.
    spawner.Spawn(-2.0f, -3.0f);
    EXPECT_EQ(counter.started, 1);

    std::int64_t reachedComeOut = -1, firstFalling = -1;
    while (spawner.IsSpawning()) {
        ASSERT_FALSE(collider.Enabled()) << "at tick " << engine::Time::Tick() - start;
        Tick();
        // Catches the first tick at or above the height. The exact comparison that follows
        // requires the rise to be set to its end value instead of overshooting by part of a step.
        if (reachedComeOut < 0 && body.Position().y >= spawner.comeOutQuote) {
            reachedComeOut = engine::Time::Tick() - start;
            EXPECT_EQ(body.Position().y, spawner.comeOutQuote) << "the rise ends exactly on its height";
        }
        const bool falling = body.Velocity().y < 0.0f;
        if (falling && firstFalling < 0) firstFalling = engine::Time::Tick() - start;
        // Asked again because the tick above may have ended the entry.
        if (spawner.IsSpawning()) {
            const std::string& expected =
                firstFalling < 0 ? spawner.sortingLayerStringAtSpawning : spawner.sortingLayerStringAtEndingJump;
            EXPECT_EQ(renderer.SortingLayerName(), expected) << "the layer switches on the first falling frame";
        }
        ASSERT_LT(engine::Time::Tick() - start, TicksFor(5)) << "the entry never ended";
    }
    // The tick count must match exactly, so the rise may take neither one tick more nor one less
    // than spawnTime.
    EXPECT_EQ(reachedComeOut, TicksFor(spawner.spawnTime));
    // Pause, then the hop's top after jumpSpeed / -gravity seconds.
    EXPECT_NEAR(static_cast<double>(firstFalling),
                static_cast<double>(TicksFor(spawner.spawnTime + spawner.spawnPauseBeforeComingOut + 4.0 / 14.0)), 2.0);
    EXPECT_EQ(counter.completed, 1);
    // The completed event is raised while IsSpawning is still true, so a listener sees the entry
    // as not yet over. The loop above ends after the flag has dropped.
    EXPECT_TRUE(counter.spawningWhenCompleted);
    EXPECT_TRUE(collider.Enabled());
    EXPECT_EQ(body.Position(), (engine::Vec2{1.1f, spawner.landingQuote}));
    EXPECT_EQ(body.Velocity().y, 0.0f);
    EXPECT_EQ(renderer.SortingLayerName(), spawner.sortingLayerStringAtEndingJump);
}

TEST_F(EntryTest, ALandingAboveTheHopsTopLandsOnTheFirstFallingFrame) {
    engine::SceneObject& coin = Make("templates/coin.json");
    auto& spawner = *coin.GetComponent<PlatformSpawner>();
    // The body is below this height during the whole hop, so being under the landing height cannot
    // be enough to land: the body must also be falling. Otherwise the entry would end as soon as
    // the hop began.
    spawner.landingQuote = 5.0f;
    spawner.comeOutQuote = spawner.spawningQuote;  // no rise: the pause starts at once
    spawner.Spawn(0.0f, -3.0f);
    auto& body = *coin.GetComponent<engine::Body2D>();
    ASSERT_TRUE(TickUntil([&] { return body.Velocity().y < 0.0f || !spawner.IsSpawning(); }, 3.0));
    // The wait stops at the first falling frame or at the end of the entry. Requiring the end here
    // means both fall on the same tick.
    EXPECT_FALSE(spawner.IsSpawning());
    EXPECT_EQ(body.Position().y, 5.0f);
    // The time shows that the hop rose to its top first: the pause plus 4/14, about 0.29 seconds.
    // Now() serves as the elapsed time because the test does not tick before Spawn.
    EXPECT_NEAR(Now(), spawner.spawnPauseBeforeComingOut + 4.0 / 14.0, 2.5 / 60);
}

TEST_F(EntryTest, ASideEntrySlidesInAtItsRowAndHoldsWithItsColliderOff) {
    for (const Direction direction : {Direction::Left, Direction::Right}) {
        SCOPED_TRACE(direction == Direction::Left ? "from the right" : "from the left");
        engine::SceneObject& ghost = Make("templates/ghost.json");
        auto& spawner = *ghost.GetComponent<LateralSpawner>();
        auto& body = *ghost.GetComponent<engine::Body2D>();
        auto& collider = *ghost.GetComponent<engine::Collider2D>();
        Counter counter;
        Watch(spawner, collider, counter);
        const float quote = -1.65f;
        // An entry going left starts hidden on the right at 5.5 and slides in to 3.6; the other
        // direction mirrors both values.
        const float hidden = direction == Direction::Left ? 5.5f : -5.5f;
        const float visible = direction == Direction::Left ? 3.6f : -3.6f;

        const std::int64_t start = engine::Time::Tick();
        spawner.Spawn(direction, quote, hidden, visible);
        EXPECT_EQ(counter.started, 1);
        EXPECT_EQ(spawner.Direction(), direction);
        EXPECT_EQ(ghost.GetTransform().LocalScale().x, direction == Direction::Left ? -1.0f : 1.0f);

        // Every argument differs from the first call, so a restart would show in the direction,
        // the scale or the row.
        spawner.Spawn(direction == Direction::Left ? Direction::Right : Direction::Left, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(counter.started, 1) << "ignored while it enters";
        EXPECT_EQ(spawner.Direction(), direction);
        EXPECT_EQ(ghost.GetTransform().LocalScale().x, direction == Direction::Left ? -1.0f : 1.0f);

        while (counter.completed == 0) {
            EXPECT_EQ(body.Position().y, quote);
            EXPECT_FALSE(collider.Enabled());
            // Looks at the one tick where the slide ends, 30 ticks after the start. The entry
            // lasts 2 seconds, so the object then holds its place for the remaining 1.5 with its
            // collider still off.
            if (engine::Time::Tick() - start == TicksFor(LateralSpawner::SPAWN_TIME)) {
                EXPECT_NEAR(body.Position().x, visible, 0.01) << "the slide takes half a second";
            }
            Tick();
            ASSERT_LT(engine::Time::Tick() - start, TicksFor(4));
        }
        EXPECT_NEAR(static_cast<double>(engine::Time::Tick() - start), 2.0 * 60, 1.0);
        EXPECT_TRUE(counter.spawningWhenCompleted);
        EXPECT_TRUE(counter.colliderOnWhenCompleted);
        EXPECT_FALSE(spawner.IsSpawning());
        // Released: the ghost's own movement takes it across the way it entered.
        Tick();
        EXPECT_EQ(body.Velocity().x > 0.0f, direction == Direction::Right);
        EXPECT_NE(body.Velocity().x, 0.0f);
    }
}

TEST_F(EntryTest, AGrowingEntryGrowsInPlaceAtTheSlotOnThePlatformTop) {
    engine::SceneObject& object = SpawningObject().GetScene().CreateObject("Grower", &SpawningObject());
    // A scale other than 1 shows that the curve multiplies the object's own scale: the entry must
    // end at 2, not at 1.
    object.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    object.AddComponent<engine::Body2D>();
    object.AddComponent<engine::BoxCollider>();
    auto& spawner = object.AddComponent<SimpleSpawner>();
    spawner.spawningTime = 0.5f;
    spawner.yOffset = 0.25f;
    spawner.spawningScaleCurve = engine::Curve({{0, 0, 2, 2}, {1, 1, 0, 0}});
    spawner.spawningPositionCurve = engine::Curve({{0, 0, 0, 0}, {1, 1, 0, 0}});
    spawner.Spawn(2.2f, -3.0f);
    EXPECT_EQ(object.GetTransform().LocalScale().x, 0.0f);
    float lastScale = 0.0f;
    while (spawner.IsSpawning()) {
        Tick();
        const engine::Vec3 at = object.GetTransform().Position();
        EXPECT_FLOAT_EQ(at.x, 2.2f);
        // The platform top at -3.0 plus the yOffset of 0.25. The position curve goes from 0 to 1
        // meanwhile, yet the object must not move.
        EXPECT_FLOAT_EQ(at.y, -2.75f);
        EXPECT_GE(object.GetTransform().LocalScale().x, lastScale);
        lastScale = object.GetTransform().LocalScale().x;
        // Twice the spawning time; stops the loop if the entry never ends.
        ASSERT_LT(Now(), 1.0);
    }
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 2.0f);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().y, 2.0f);
}

}  // namespace
}  // namespace murk::testing
