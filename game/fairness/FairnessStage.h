// The stage the fairness prover plays on: the objects "Stage" (platform, walls, character) and
// "Spawning" (the wave scheduler and its two spawning systems) of the game's scene file, loaded
// headless without the menus and the rest of the game. It measures the character's moves once,
// and records the waves the real spawning systems make for a seed.
//
// A recording seeds the run's random generator and starts the game clock again at tick 0, then
// plays the waves from wave 1 with nobody on the stage (the character is not in the recorded
// scene), so a wave is the same for the same seed and scene data: what a player who is alive
// at that wave, and never continued, meets.
#pragma once

#include "game/fairness/CharacterMoves.h"
#include "game/fairness/WaveFormation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ComponentCatalogue;
class Scene;
}  // namespace engine

namespace murk::fairness {

class FairnessStage {
public:
    // scenePath is under the assets root, as for the game. Throws engine::SceneDataError for a
    // broken file and std::invalid_argument when the scene lacks what the prover plays.
    explicit FairnessStage(const std::string& scenePath = "scenes/main.json");
    ~FairnessStage();
    FairnessStage(const FairnessStage&) = delete;
    FairnessStage& operator=(const FairnessStage&) = delete;

    const CharacterMoves& Moves() const { return _moves; }

    // The stage with its character and the wave scheduler (not playing), into an empty scene:
    // for playing a way through on the real components.
    void LoadStage(engine::Scene& scene) const;

    // Waves 1 to lastWave of a seed's run, each from its first placing until the last of its
    // own obstacles can no longer reach the character, with whatever later obstacles come
    // within that time.
    std::vector<WaveFormation> RecordWaves(std::uint64_t seed, int lastWave) const;

private:
    std::unique_ptr<engine::ComponentCatalogue> _catalogue;
    std::string _stageFile;      // the stage with the character, for the moves
    std::string _spawningFile;   // the stage without it, for the waves
    CharacterMoves _moves;
};

}  // namespace murk::fairness
