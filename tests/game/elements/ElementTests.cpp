// What comes onto the stage, met by the real character under the player's rules: pumpkins and
// flying pumpkins for score, coins for the purse, ghosts that kill; and how the despawners
// take the elements away again.
#include "support/WaveStage.h"

#include "engine/physics/Body2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/WeakRef.h"
#include "game/analytics/IAnalyticEvents.h"
#include "game/character/MainCharacterBehaviour.h"
#include "game/elements/CollectibleCoin.h"
#include "game/elements/spawning/Despawner.h"
#include "game/elements/spawning/LateralSpawner.h"
#include "game/elements/spawning/PlatformSpawner.h"
#include "game/elements/spawning/SpawnerBase.h"
#include "game/generic/PlatformComponentFactory.h"
#include "game/generic/ServiceLocator.h"
#include "game/movement/LateralMovement.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerProgress.h"
#include "tests/game/fakes/FakeControlDisplay.h"
#include "tests/game/fakes/FakeInteractionRequester.h"
#include "tests/game/fakes/FakeSocialPlatform.h"
#include "tests/game/fakes/RecordingAnalyticEvents.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <memory>

namespace murk::testing {
namespace {

using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::StartsWith;

// Runs pickups, ghosts and despawners tick by tick on a loaded stage and reads the outcome from
// the player's counters and from the element's own body, collider and scale. CharacterTest wires
// the character to PlayerProgress and PlayerController, so a touch passes through the real
// components before it reaches a number the test can compare. DespawnerTest needs no player and
// uses ghosts with their speed set to zero. An element is made from its template, given the case's
// settings, then sent in with Spawn; later times are measured from the end of that entry, from the
// touch or from the request. Time limits allow a few ticks of 1/60 s.
constexpr float CharacterY = -2.7f;  // the character stands on the platform top, as landed objects do

// The returned reference does not own the object. A test that ticks past the object's removal has
// to watch it through a WeakRef.
engine::SceneObject& Make(engine::Scene& scene, engine::SceneObject& container, const char* templatePath) {
    return scene.Instantiate(engine::Assets::GetTemplate(templatePath), &container);
}

// The character stage (tests/data/waves/character_stage.json) with the player's rules composed
// on it as the game root does, the continue question and the controls hint faked. The
// character is playing but stands still, so the test puts it where it wants it.
class CharacterTest : public WavesTest {
protected:
    // The order matters: the preferences and the analytics service are in place before the stage
    // loads, the wave info service can be set only once there is a loaded scheduler, and the
    // controller comes last because it is built from the input, the character and the progress.
    CharacterTest() {
        engine::Preferences::Open(prefs.Path());
        ServiceLocator<IAnalyticEvents>::Service = &analytics;
        LoadStage("waves/character_stage.json");
        ServiceLocator<IWaveInfoService>::Service = &Scheduler();
        characterObject = scene.Find("Stage/Character");
        character = characterObject->GetComponent<MainCharacterBehaviour>();
        input = &PlatformComponentFactory::AddPlayerInputComponent(scene.CreateObject("Root"));
        progress = std::make_unique<PlayerProgress>(social);
        controller = std::make_unique<PlayerController>(*input, *character, *progress, requester, display);
        (void)controller->OnCharacterDead().Subscribe([this] { ++deaths; });
        controller->Play(true);
        character->Movement().StopMovement();
    }
    // The controller was built on *progress, so it goes first. Preferences close after both, and
    // the temporary folder still exists then, because members are destroyed only after this body
    // has run.
    ~CharacterTest() override {
        controller.reset();
        progress.reset();
        engine::Preferences::Close();
    }

    // This member hides the free function of the same name, so the call inside has to be
    // qualified. Elements made here hang under the stage's spawning object.
    engine::SceneObject& Make(const char* templatePath) { return murk::testing::Make(scene, SpawningObject(), templatePath); }
    // Sets the height as well as x, so a move sideways puts the character back on the platform
    // top.
    void PutCharacterAt(float x) { characterObject->GetTransform().SetPosition({x, CharacterY, 0.0f}); }
    float CharacterX() { return characterObject->GetTransform().Position().x; }

    TempFolder prefs;
    RecordingAnalyticEvents analytics;
    FakeSocialPlatform social;
    FakeInteractionRequester requester;
    FakeControlDisplay display;
    // The three pointers below do not own what they point at; the constructor fills them once from
    // the loaded scene.
    engine::SceneObject* characterObject = nullptr;
    MainCharacterBehaviour* character = nullptr;
    IPlayerInput* input = nullptr;
    // Declared before the controller, which uses it, so that even the default order of destruction
    // would remove the controller first.
    std::unique_ptr<PlayerProgress> progress;
    std::unique_ptr<PlayerController> controller;
    // Counts the OnCharacterDead events since the fixture was built, so a test can tell one death
    // from two.
    int deaths = 0;
};

// Each round spawns a pumpkin on the character's spot, waits out its entry, checks the single
// point and the throw, then times the removal. The rounds share one progress, so each compares
// with its own scoreBefore.
TEST_F(CharacterTest, APumpkinScoresOneOnceAndFliesOffSpinningWithin45DegreesOfVertical) {
    // The throw is drawn at random: a few seeds, each its own pumpkin.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seeding before the pumpkin is made lets the random draws that follow, the throw among
        // them, repeat for the same seed.
        engine::Random::Seed(seed);
        const int scoreBefore = progress->CurrentScore();
        engine::SceneObject& pumpkin = Make("templates/pumpkin.json");
        // The pumpkin is destroyed before the round ends. The weak reference turns false then,
        // where a plain reference would dangle.
        const engine::WeakRef<SpawnerBase> spawner(pumpkin.GetComponent<SpawnerBase>());
        auto& body = *pumpkin.GetComponent<engine::Body2D>();
        auto& collider = *pumpkin.GetComponent<engine::Collider2D>();
        spawner->Spawn(CharacterX(), -3.0f);

        // The character stands in it the whole entry long: nothing counts before it has landed.
        while (spawner->IsSpawning()) {
            Tick();
            // The clock is not reset between rounds, so the 100 s bound all eight together and
            // keep an entry that never ends from hanging the test.
            ASSERT_LT(Now(), 100.0);
            // One tick may both end the entry and score the point, so the unchanged score is
            // required only if the entry is still running after the tick.
            if (spawner && spawner->IsSpawning()) {
                ASSERT_EQ(progress->CurrentScore(), scoreBefore);
            }
        }
        // Three ticks of grace, since the landing and the contact that scores need not fall in the
        // same tick.
        ASSERT_TRUE(TickUntil([&] { return progress->CurrentScore() != scoreBefore; }, 3.0 / 60));
        EXPECT_EQ(progress->CurrentScore(), scoreBefore + 1);
        EXPECT_FALSE(collider.Enabled());
        EXPECT_FALSE(body.IsKinematic()) << "thrown, the engine's gravity takes it";

        const engine::Vec2 v = body.Velocity();
        EXPECT_GT(v.y, 0.0f);
        // Within 45 degrees of vertical means that the sideways speed does not exceed the upward
        // one. The factor forgives rounding at the edge: with v.y at 5, v.x may reach 5.0005.
        EXPECT_LE(std::fabs(v.x), v.y * 1.0001f) << "more than 45 degrees from vertical";
        EXPECT_NE(body.AngularVelocity(), 0.0f) << "spinning";
        // Compares two signs. A throw with v.x of exactly 0 counts as leaning right and so needs a
        // positive spin.
        EXPECT_EQ(body.AngularVelocity() > 0.0f, v.x >= 0.0f) << "it spins the way it leans";

        // Standing where it was, the character never collects it again; it leaves 0.5 s after
        // the throw plus its shrink.
        const double collectedAt = Now();
        // Read now, because the despawner is gone with the pumpkin once the wait below succeeds.
        const float despawnTime = pumpkin.GetComponent<Despawner>()->despawnTime;
        ASSERT_TRUE(TickUntil([&] { return !spawner; }, 3.0));
        // With a despawnTime of 1, for example, the pumpkin must be gone 1.5 s after the point was
        // seen, give or take two and a half ticks.
        EXPECT_NEAR(Now() - collectedAt, 0.5 + despawnTime, 2.5 / 60);
        EXPECT_EQ(progress->CurrentScore(), scoreBefore + 1);
    }
    EXPECT_EQ(progress->CollectedCoinsDuringMatch(), 0);
}

// A collected coin is hidden, not destroyed, so there is no removal to wait for. The test watches
// height and scale for 12 s, then walks the character through the spot again.
TEST_F(CharacterTest, ACoinFillsThePurseByOneHopsAndShrinksToNothingAndStays) {
    engine::SceneObject& coin = Make("templates/coin.json");
    const engine::WeakRef<SpawnerBase> spawner(coin.GetComponent<SpawnerBase>());
    auto& collider = *coin.GetComponent<engine::Collider2D>();
    // The height at which the coin comes to rest; the hop is measured from here and has to end
    // here.
    const float landing = coin.GetComponent<PlatformSpawner>()->landingQuote;
    spawner->Spawn(CharacterX(), -3.0f);
    ASSERT_TRUE(TickUntil([&] { return progress->CollectedCoinsDuringMatch() == 1; }, 5.0));
    EXPECT_FALSE(spawner->IsSpawning());
    EXPECT_EQ(progress->CurrentScore(), 0);
    EXPECT_FALSE(collider.Enabled());

    float highest = landing;
    const double collectedAt = Now();
    // Stays negative if the scale never reaches zero, which makes the timing check after the loop
    // fail.
    double vanishedAt = -1.0;
    while (Now() - collectedAt < 12.0) {  // past its automatic despawn time and shrink
        Tick();
        ASSERT_TRUE(spawner) << "the coin is never destroyed by its despawner once collected";
        highest = std::max(highest, coin.GetTransform().Position().y);
        // The shrink has to end on exactly 0, not merely close to it. Only the first such tick is
        // recorded.
        if (vanishedAt < 0 && coin.GetTransform().LocalScale().x == 0.0f) vanishedAt = Now();
    }
    EXPECT_GT(highest, landing + 0.1f) << "it hops";
    EXPECT_FLOAT_EQ(coin.GetTransform().Position().y, landing) << "and comes down where it stood";
    EXPECT_NEAR(vanishedAt - collectedAt, coin.GetComponent<CollectibleCoin>()->disappearingTimeOnCollected, 1.5 / 60);
    EXPECT_EQ(coin.GetTransform().LocalScale().y, 0.0f);
    EXPECT_FALSE(coin.GetComponent<engine::SpriteRenderer>()->Enabled()) << "nothing left to draw";
    EXPECT_FALSE(collider.Enabled());

    // Walking away and back through it changes nothing.
    PutCharacterAt(CharacterX() + 2.0f);
    Tick(3);
    PutCharacterAt(coin.GetTransform().Position().x);
    Tick(3);
    EXPECT_EQ(progress->CollectedCoinsDuringMatch(), 1);
}

// Zero and negative times both mean no shrink: the coin still counts, but its scale and sprite are
// unchanged two seconds later.
TEST_F(CharacterTest, ACoinWithoutAShrinkTimeStaysInSightAtFullSize) {
    for (const float shrink : {0.0f, -1.0f}) {
        SCOPED_TRACE("disappearingTimeOnCollected " + std::to_string(shrink));
        // The purse carries over from the first round to the second, so each round looks for one
        // more than it found.
        const int before = progress->CollectedCoinsDuringMatch();
        engine::SceneObject& coin = Make("templates/coin.json");
        coin.GetComponent<CollectibleCoin>()->disappearingTimeOnCollected = shrink;
        const engine::Vec3 size = coin.GetTransform().LocalScale();
        coin.GetComponent<SpawnerBase>()->Spawn(CharacterX(), -3.0f);
        ASSERT_TRUE(TickUntil([&] { return progress->CollectedCoinsDuringMatch() == before + 1; }, 5.0));
        TickSeconds(2.0);
        EXPECT_EQ(coin.GetTransform().LocalScale().x, size.x);
        EXPECT_EQ(coin.GetTransform().LocalScale().y, size.y);
        EXPECT_TRUE(coin.GetComponent<engine::SpriteRenderer>()->Enabled());
        // A collected coin stays on the stage, so it is removed by hand before the next one is
        // spawned at the same place; the tick lets the removal take effect.
        scene.Destroy(coin);
        Tick();
    }
}

// A touch during the entry must not be saved up for later. The character leaves while the pumpkin
// is still entering, and the score has to be 0 a second after the entry ends.
TEST_F(CharacterTest, APumpkinTouchedBeforeItsEntryEndsIsNotCollected) {
    engine::SceneObject& pumpkin = Make("templates/pumpkin.json");
    auto& spawner = *pumpkin.GetComponent<SpawnerBase>();
    spawner.Spawn(CharacterX(), -3.0f);
    TickSeconds(1.0);  // risen and pausing, right in the character
    // Guards the premise: if the entry were already over after one second, the rest would prove
    // nothing about early touches.
    ASSERT_TRUE(spawner.IsSpawning());
    PutCharacterAt(CharacterX() + 2.0f);
    ASSERT_TRUE(TickUntil([&] { return !spawner.IsSpawning(); }, 3.0));
    TickSeconds(1.0);
    EXPECT_EQ(progress->CurrentScore(), 0);
    EXPECT_TRUE(pumpkin.GetComponent<engine::Collider2D>()->Enabled()) << "still there to be collected";
    // Still kinematic means that it was not thrown; collecting a pumpkin is what hands it over to
    // gravity.
    EXPECT_TRUE(pumpkin.GetComponent<engine::Body2D>()->IsKinematic());
}

// Compares the body on both sides of the touch: moving left after release, then no sideways speed
// at all, an upward throw and a spin.
TEST_F(CharacterTest, AFlyingPumpkinStopsFlyingSidewaysWhenCollected) {
    engine::SceneObject& flying = Make("templates/flying_pumpkin.json");
    auto& spawner = *flying.GetComponent<LateralSpawner>();
    auto& body = *flying.GetComponent<engine::Body2D>();
    auto& animator = *flying.GetComponent<engine::Animator>();
    const int IsFlying = engine::Animator::StringToHash("IsFlying");
    // From the right at the character's height, flying left into it once released.
    PutCharacterAt(1.5f);
    spawner.Spawn(Direction::Left, CharacterY, 5.5f, 3.6f);
    EXPECT_TRUE(animator.GetBool(IsFlying));
    ASSERT_TRUE(TickUntil([&] { return !spawner.IsSpawning(); }, 3.0));
    EXPECT_LT(body.Velocity().x, 0.0f);
    ASSERT_TRUE(TickUntil([&] { return progress->CurrentScore() == 1; }, 5.0));
    EXPECT_EQ(body.Velocity().x, 0.0f) << "only the upward part of the throw is left";
    EXPECT_GT(body.Velocity().y, 0.0f);
    EXPECT_NE(body.AngularVelocity(), 0.0f);
    EXPECT_FALSE(animator.GetBool(IsFlying));
    EXPECT_EQ(flying.GetComponent<LateralMovement>()->CurrentDirection(), Direction::None);
    // Another 24 ticks, in which the same pumpkin must not score twice.
    TickSeconds(0.4);
    EXPECT_EQ(progress->CurrentScore(), 1);
}

TEST_F(CharacterTest, AGhostKillsTheCharacterAndIsReportedAsGhost) {
    engine::SceneObject& ghost = Make("templates/ghost.json");
    auto& spawner = *ghost.GetComponent<LateralSpawner>();
    auto& body = *ghost.GetComponent<engine::Body2D>();
    // To the right of the ghost's entry, which runs from -5.5 to -3.6, so the ghost has to travel
    // on by itself to reach the character.
    PutCharacterAt(-1.0f);
    spawner.Spawn(Direction::Right, -2.55f, -5.5f, -3.6f);
    while (spawner.IsSpawning()) {
        ASSERT_EQ(body.Velocity().x, 0.0f) << "only the spawner moves it while it enters";
        ASSERT_EQ(deaths, 0);
        Tick();
    }
    ASSERT_TRUE(TickUntil([&] { return deaths == 1; }, 5.0));
    EXPECT_TRUE(character->IsDead());
    // Checks the start and the end of the recorded call and leaves the arguments between them
    // open.
    EXPECT_THAT(analytics.calls, Contains(AllOf(StartsWith("CharacterHit("), EndsWith(", Ghost)"))));
    // The ghost does not care: it moves on until the waves stop it.
    Tick();
    EXPECT_GT(body.Velocity().x, 0.0f);
    TickSeconds(1.0);
    EXPECT_EQ(deaths, 1) << "a dead character touches nothing";
}

// ---- despawners ----

class DespawnerTest : public WavesTest {
protected:
    DespawnerTest() { LoadStage(); }

    // A ghost entering from the left, its despawner set to these times; returns once its entry
    // is over, with the time of that moment in entryEnd.
    engine::SceneObject& EnteredGhost(float autoDespawningTime, float despawnTime, bool stopDuringEntry = false) {
        engine::SceneObject& ghost = Make(scene, SpawningObject(), "templates/ghost.json");
        auto& despawner = *ghost.GetComponent<Despawner>();
        // Both times are set before Spawn, so the automatic despawn that follows the entry already
        // uses them.
        despawner.autoDespawningTime = autoDespawningTime;
        despawner.despawnTime = despawnTime;
        // Without speed of its own the ghost stays where its entry ends, and only the despawner
        // can change it.
        ghost.GetComponent<LateralMovement>()->movementSpeed = 0.0f;
        auto& spawner = *ghost.GetComponent<LateralSpawner>();
        spawner.Spawn(Direction::Right, -1.65f, -5.5f, -3.6f);
        // Ten ticks in, the entry is still running and the automatic wait has not begun, so this
        // Stop has nothing to cancel.
        if (stopDuringEntry) {
            Tick(10);
            despawner.Stop();
        }
        // EXPECT instead of ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(TickUntil([&] { return !spawner.IsSpawning(); }, 3.0));
        entryEnd = Now();
        return ghost;
    }

    // The zero point for the automatic despawn times; each call of EnteredGhost overwrites it.
    double entryEnd = 0.0;
};

TEST_F(DespawnerTest, AnElementDespawnsByItselfAfterItsTime) {
    struct Case {
        float autoDespawningTime;
        float despawnTime;
        bool stopDuringEntry;  // Stop before the entry is over cancels nothing
    };
    const Case cases[] = {
        {2.0f, 1.5f, false}, {1.0f, 0.5f, false}, {0.5f, 0.01f, false},  // 0.01: no shrink at all
        {2.0f, 1.0f, true},  {0.0f, 1.0f, false}, {-1.0f, 1.0f, false},  // 0 or less: never
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("auto " + std::to_string(c.autoDespawningTime) + ", despawn " + std::to_string(c.despawnTime) +
                     (c.stopDuringEntry ? ", stopped while entering" : ""));
        engine::SceneObject& ghost = EnteredGhost(c.autoDespawningTime, c.despawnTime, c.stopDuringEntry);
        const engine::WeakRef<Despawner> despawner(ghost.GetComponent<Despawner>());
        // Lives and dies with the despawner's object, so it may be read only after the weak
        // reference has been found alive.
        auto& collider = *ghost.GetComponent<engine::Collider2D>();
        if (c.autoDespawningTime <= 0.0f) {
            // Far longer than the slowest despawning case, which is over after 2.0 + 1.5 = 3.5 s.
            TickSeconds(15.0);
            ASSERT_TRUE(despawner) << "never despawns by itself";
            EXPECT_TRUE(collider.Enabled());
            scene.Destroy(ghost);
            Tick();
            continue;
        }
        double colliderOffAt = -1.0;
        // The y scale is followed because the x scale also carries the facing and turns negative
        // for an element that looks left.
        float lastScale = ghost.GetTransform().LocalScale().y;
        while (true) {
            Tick();
            ASSERT_LT(Now() - entryEnd, 10.0);
            // Without a shrink the contacts end and the element goes in the same tick.
            if (colliderOffAt < 0 && (!despawner || !collider.Enabled())) colliderOffAt = Now();
            if (!despawner) break;
            const float scale = ghost.GetTransform().LocalScale().y;
            EXPECT_LE(scale, lastScale) << "it only shrinks";
            lastScale = scale;
        }
        EXPECT_NEAR(colliderOffAt - entryEnd, c.autoDespawningTime, 1.5 / 60) << "its contacts end first";
        // With 2.0 and 1.5 the contacts end 2 s after the entry and the ghost is gone after 3.5 s.
        // A despawnTime of 0.01 is shorter than a tick, so both fall together.
        EXPECT_NEAR(Now() - entryEnd, c.autoDespawningTime + c.despawnTime, 2.5 / 60);
    }
}

TEST_F(DespawnerTest, StopWhileWaitingKeepsTheElementOnStage) {
    engine::SceneObject& ghost = EnteredGhost(1.0f, 1.0f);
    const engine::WeakRef<Despawner> despawner(ghost.GetComponent<Despawner>());
    TickSeconds(0.5);
    despawner->Stop();
    // Uncancelled, the ghost would have been gone 2 s after its entry, 1 s of waiting and 1 s of
    // shrinking.
    TickSeconds(10.0);
    ASSERT_TRUE(despawner);
    EXPECT_TRUE(ghost.GetComponent<engine::Collider2D>()->Enabled());
    EXPECT_EQ(ghost.GetTransform().LocalScale().y, 1.0f);
}

TEST_F(DespawnerTest, DespawnCancelsAPendingAutomaticOneAndCannotBeStopped) {
    struct Case {
        float startAfterTime;
    };
    // 0 and below start the shrink at once, without a wait.
    for (const Case c : {Case{3.0f}, Case{0.0f}, Case{-1.0f}}) {
        SCOPED_TRACE("start after " + std::to_string(c.startAfterTime));
        engine::SceneObject& ghost = EnteredGhost(2.0f, 1.5f);
        const engine::WeakRef<Despawner> despawner(ghost.GetComponent<Despawner>());
        TickSeconds(0.5);
        const double askedAt = Now();
        despawner->Despawn(c.startAfterTime);
        EXPECT_FALSE(ghost.GetComponent<engine::Collider2D>()->Enabled()) << "contacts end at once";
        despawner->Stop();  // cancels only automatic despawns
        // Negative waits count as zero: for -1 the shrink is due from askedAt itself, for 3 from
        // three seconds later.
        const double shrinkFrom = askedAt + std::max(0.0f, c.startAfterTime);
        double shrinkStartedAt = -1.0;
        while (despawner) {
            // Looked at before the tick, while the loop condition has just shown the ghost alive;
            // after the tick it may be gone.
            if (shrinkStartedAt < 0 && ghost.GetTransform().LocalScale().y < 1.0f) shrinkStartedAt = Now();
            Tick();
            ASSERT_LT(Now() - askedAt, 10.0);
        }
        // The automatic one (due 2 s after the entry, 1.5 s after the request) never began.
        EXPECT_NEAR(shrinkStartedAt, shrinkFrom + 1.0 / 60, 1.5 / 60);
        // For a wait of 3 the ghost goes 4.5 s after the request, and for 0 or -1 after 1.5 s. The
        // last two end just when the automatic despawn would have been due.
        EXPECT_NEAR(Now(), shrinkFrom + 1.5, 2.5 / 60);
    }
}

TEST_F(DespawnerTest, AFreshEntryStartsBackAtTheRecordedSize) {
    engine::SceneObject& ghost = Make(scene, SpawningObject(), "templates/ghost.json");
    // Changes all three components, z included, so the check shows that Spawn restores the whole
    // recorded size and then applies the facing to x.
    ghost.GetTransform().SetLocalScale({0.2f, 0.3f, 1.0f});
    ghost.GetComponent<LateralSpawner>()->Spawn(Direction::Left, 0.0f, 5.5f, 3.6f);
    EXPECT_EQ(ghost.GetTransform().LocalScale(), (engine::Vec3{-1.0f, 1.0f, 0.0f})) << "facing left, full size";
}

}  // namespace
}  // namespace murk::testing
