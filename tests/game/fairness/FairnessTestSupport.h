// Shared by the fairness tests: the game's own stage (loaded once for the binary, with the
// character's measured moves) and formations written by hand, ghost by ghost.
#pragma once

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "game/fairness/FairnessProver.h"
#include "game/fairness/FairnessStage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace murk::testing {

inline const fairness::FairnessStage& GameStage() {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        engine::Assets::SetRoot(MURK_SOURCE_ASSETS);
        return true;
    }();
    (void)quiet;
    // Destroyed at exit, so the stage's scene files in the temporary folder go with it.
    static const fairness::FairnessStage stage;
    return stage;
}

// The ghosts' rows and box, as templates/ghost.json and templates/waves.json have them.
constexpr float LowRow = -2.55f;  // row 0: only a jump clears it
constexpr float MidRow = -1.65f;  // row 1: only staying low passes under it
constexpr float GhostSpeed = 1.6f;

// One ghost that turns deadly at releaseTick at releaseX and moves on at GhostSpeed.
struct HandGhost {
    float row;
    bool goesLeft;
    int releaseTick;
    float releaseX;
};

inline fairness::WaveFormation Formation(const std::vector<HandGhost>& ghosts, int ticks) {
    fairness::WaveFormation f;
    f.ticks = ticks;
    const float dt = GameStage().Moves().frameTime;
    for (const HandGhost& g : ghosts) {
        fairness::ObstacleTrack o;
        o.name = "Ghost";
        o.wave = 1;
        o.halfWidth = 0.3f;
        o.halfHeight = 0.35f;
        for (int k = 0; k < ticks; ++k) {
            const int moving = std::max(0, k - g.releaseTick);
            o.x.push_back(g.releaseX + (g.goesLeft ? -1.0f : 1.0f) * GhostSpeed * dt * static_cast<float>(moving));
            o.y.push_back(g.row);
            o.deadly.push_back(k >= g.releaseTick ? 1 : 0);
        }
        f.obstacles.push_back(std::move(o));
    }
    return f;
}

// Two ghosts going the same way from the right wall's side, `apart` units apart (the second
// behind the first), released where a fair wave releases them.
inline fairness::WaveFormation Pair(float firstRow, float secondRow, float apart, float releaseX = 3.1f) {
    const float dt = GameStage().Moves().frameTime;
    const int behind = static_cast<int>(std::lround(apart / (GhostSpeed * dt)));
    return Formation({{firstRow, true, 60, releaseX}, {secondRow, true, 60 + behind, releaseX}}, 60 + behind + 400);
}

}  // namespace murk::testing
