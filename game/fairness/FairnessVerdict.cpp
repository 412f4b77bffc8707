// The verdict's one line for a log or the balance table.
#include "game/fairness/FairnessVerdict.h"

#include <fmt/format.h>

#include <algorithm>

namespace murk::fairness {

// The wave must be the one this verdict was proved for: the member formation holds indices into
// its obstacles, and they are used unchecked.
std::string FairnessVerdict::Describe(const WaveFormation& wave) const {
    if (passable) return fmt::format("passable, room {} at tick {}", room, roomTick);
    const std::string where = losingStartJumpTick == 0 ? std::string("on the ground")
                                                       : fmt::format("{} ticks into a jump", losingStartJumpTick);
    std::string text = fmt::format("unpassable: {} of {} starts lose; from x {:.2f} running {} {}, contact at tick {} with",
                                   losingStarts, starts, losingStartX, losingStartRunsRight ? "right" : "left", where,
                                   contactTick);
    for (std::size_t o : formation) {
        const ObstacleTrack& track = wave.obstacles[o];
        // An unset contact tick of -1 becomes 0; cast as it is, it would turn into a huge index.
        const auto k = static_cast<std::size_t>(std::max(0, contactTick));
        // A track shorter than the contact tick prints 0.00 instead of being read past its end.
        text += fmt::format(" {} (wave {}, x {:.2f}, y {:.2f})", track.name, track.wave,
                            k < track.x.size() ? track.x[k] : 0.0f, k < track.y.size() ? track.y[k] : 0.0f);
    }
    return text;
}

}  // namespace murk::fairness
