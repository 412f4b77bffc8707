// The fairness prover: formations written by hand (passable, unpassable and the edge between),
// its character against the game's real one, and the waves it records against the spawning
// systems that make them.
#include "FairnessTestSupport.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/character/MainCharacterBehaviour.h"
#include "game/movement/LateralMovement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace murk::testing {
namespace {

using fairness::FairnessVerdict;
using fairness::PlayerChoice;
using fairness::Prove;

TEST(FairnessProver, FormationsPassOrNotAsACarefulPlayerFindsThem) {
    // Ghosts from the right wall's side going left, released 3.1 from the middle; "apart" is how
    // far the second follows the first. Row 0 must be jumped and row 1 stayed under, so a pair
    // of both rows close together cannot be passed in either order; two of one row can (one
    // long jump, or under both). The edges were found by the prover and are kept a little
    // apart from them: a change in the character's moves that moves an edge shows here.
    const struct {
        const char* what;
        float first, second, apart;
        bool passable;
    } cases[] = {
        {"row 0 on top of row 1, 0.08 apart", LowRow, MidRow, 0.08f, false},
        {"row 1 on top of row 0, 0.08 apart", MidRow, LowRow, 0.08f, false},
        {"row 0 then row 1 at one gap, 1.12 apart", LowRow, MidRow, 1.12f, false},
        {"row 0 then row 1, just inside the edge", LowRow, MidRow, 1.14f, false},
        {"row 0 then row 1, just outside the edge", LowRow, MidRow, 1.24f, true},
        {"row 1 then row 0, just inside the edge", MidRow, LowRow, 1.16f, false},
        {"row 1 then row 0, just outside the edge", MidRow, LowRow, 1.26f, true},
        {"row 0 and row 0 at one gap", LowRow, LowRow, 1.12f, true},
        {"row 1 and row 1 at one gap", MidRow, MidRow, 1.12f, true},
        {"a fair pair: row 0 then row 1, 2.4 apart", LowRow, MidRow, 2.4f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fairness::WaveFormation formation = Pair(c.first, c.second, c.apart);
        const FairnessVerdict v = Prove(GameStage().Moves(), formation);
        EXPECT_EQ(v.passable, c.passable) << v.Describe(formation);
        if (c.passable) {
            EXPECT_EQ(v.losingStarts, 0);
            EXPECT_GT(v.room, 0);
        } else {
            EXPECT_GT(v.losingStarts, 0);
            EXPECT_GE(v.contactTick, 60) << "nothing is deadly before the first release";
            EXPECT_EQ(v.formation.size(), 2u) << "the contact names both ghosts of the pair";
        }
    }
}

TEST(FairnessProver, ALoneGhostOfEitherRowFromEitherSideIsPassableFromEveryStart) {
    for (const float row : {LowRow, MidRow})
        for (const bool goesLeft : {true, false}) {
            SCOPED_TRACE(std::string(row == LowRow ? "row 0" : "row 1") + (goesLeft ? " going left" : " going right"));
            const fairness::WaveFormation f = Formation({{row, goesLeft, 60, goesLeft ? 3.1f : -3.1f}}, 500);
            const FairnessVerdict v = Prove(GameStage().Moves(), f);
            EXPECT_TRUE(v.passable) << v.Describe(f);
            EXPECT_EQ(v.starts, v.starts - v.losingStarts);
            EXPECT_LT(v.room, v.states) << "a ghost takes some states away";
        }
    const FairnessVerdict empty = Prove(GameStage().Moves(), Formation({}, 100));
    EXPECT_TRUE(empty.passable);
    EXPECT_EQ(empty.room, empty.states) << "with nothing on the stage every state wins";
}

TEST(FairnessProver, ThreeGhostsOfRowZeroAtOneGapAreMoreThanOneJumpClears) {
    // Each is jumped head-on, and two close ones in one jump; a third at the same gap is past
    // the jump's reach and there is no room to land between them.
    const float dt = GameStage().Moves().frameTime;
    const int gap = static_cast<int>(std::lround(1.12f / (GhostSpeed * dt)));
    const fairness::WaveFormation f =
        Formation({{LowRow, true, 60, 3.1f}, {LowRow, true, 60 + gap, 3.1f}, {LowRow, true, 60 + 2 * gap, 3.1f}}, 700);
    const FairnessVerdict v = Prove(GameStage().Moves(), f);
    EXPECT_FALSE(v.passable) << v.Describe(f);
}

// Plays a list of choices on the real character from the tick's frame step, where a player's
// press reaches it, and notes where the physics step left it each tick.
class ChoicePlayer : public engine::Component {
public:
    std::vector<PlayerChoice> choices;
    std::vector<fairness::CharacterState> seen;
    MainCharacterBehaviour* character = nullptr;

    void OnFrame() override {
        const engine::Vec3 p = GetTransform().Position();
        seen.push_back({p.x, p.y, character->Movement().CurrentDirection() == Direction::Right, false});
        const std::size_t k = seen.size();
        if (k >= choices.size()) return;
        if (choices[k].turn) character->ChangeDirection();
        if (choices[k].jump) character->Jump();
    }
};

TEST(FairnessProver, ItsCharacterMovesAsTheGameCharacterDoes) {
    // Random presses over twenty seconds: runs, jumps, held jumps, turns in the air and at the
    // walls. The prover's character must be where the real one is, tick for tick.
    engine::Time::Reset();
    engine::Scene scene;
    GameStage().LoadStage(scene);
    engine::SceneObject& object = *scene.Find("Stage/Character");
    auto& character = *object.GetComponent<MainCharacterBehaviour>();
    auto& player = object.AddComponent<ChoicePlayer>();
    player.character = &character;
    std::uint64_t state = 12345;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(state >> 33) % 100u;
    };
    player.choices.resize(1200);
    for (std::size_t k = 1; k < player.choices.size(); ++k) player.choices[k] = {next() < 4, next() < 6};
    character.Play(true);
    const engine::Vec3 start = object.GetTransform().Position();
    for (std::size_t k = 0; k < player.choices.size(); ++k) scene.Tick();

    const std::vector<fairness::CharacterState> model = fairness::PlayChoices(GameStage().Moves(), start.x, true, player.choices);
    ASSERT_EQ(player.seen.size(), model.size());
    int turnsAtWalls = 0, jumpingTicks = 0;
    for (std::size_t k = 0; k < model.size(); ++k) {
        SCOPED_TRACE("tick " + std::to_string(k + 1));
        ASSERT_NEAR(player.seen[k].x, model[k].x, 2e-3f);
        ASSERT_NEAR(player.seen[k].y, model[k].y, 1e-4f);
        ASSERT_EQ(player.seen[k].runsRight, model[k].runsRight);
        jumpingTicks += model[k].jumping ? 1 : 0;
        if (k > 0 && model[k].runsRight != model[k - 1].runsRight && !player.choices[k].turn) ++turnsAtWalls;
    }
    EXPECT_GT(turnsAtWalls, 2) << "the presses never took the character to a wall";
    EXPECT_GT(jumpingTicks, 300);
}

TEST(FairnessProver, RecordedWavesHoldEveryGhostTheSpawningSystemsPlace) {
    // The log names each wave's ghost counts; every ghost of the wave is in its formation,
    // harmless for its two-second entry, then deadly and moving at its speed.
    const fairness::FairnessStage& stage = GameStage();  // loaded before the log is watched
    std::vector<std::string> lines;
    engine::Log::SetSink([&lines](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    const std::vector<fairness::WaveFormation> waves = stage.RecordWaves(7, 9);
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    std::vector<int> ghostsLogged;
    for (const std::string& line : lines) {
        if (line.find("Wave ") != std::string::npos && line.find(" has time ") != std::string::npos) ghostsLogged.push_back(0);
        const auto at = line.find("Spawning ");
        if (at != std::string::npos && line.find(" of type Ghost") != std::string::npos && !ghostsLogged.empty())
            ghostsLogged.back() += std::stoi(line.substr(at + 9));
    }
    ASSERT_GE(ghostsLogged.size(), 9u);
    ASSERT_EQ(waves.size(), 9u);
    const float dt = GameStage().Moves().frameTime;
    for (const fairness::WaveFormation& f : waves) {
        SCOPED_TRACE("wave " + std::to_string(f.wave));
        int own = 0;
        for (const fairness::ObstacleTrack& o : f.obstacles) {
            if (o.wave != f.wave) continue;
            ++own;
            std::size_t first = 0;
            while (first < o.deadly.size() && !o.deadly[first]) ++first;
            ASSERT_LT(first + 1, o.x.size());
            EXPECT_NEAR(std::fabs(o.x[first + 1] - o.x[first]), GhostSpeed * dt, 1e-4f);
            EXPECT_LE(std::fabs(o.x[first]), 3.1f + 1e-3f) << "released inside the walls";
        }
        EXPECT_EQ(own, ghostsLogged[static_cast<std::size_t>(f.wave - 1)]);
    }
}

}  // namespace
}  // namespace murk::testing
