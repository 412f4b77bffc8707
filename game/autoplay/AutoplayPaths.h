// The paths of the bot's walk side by side, one array per field: every path steps the same
// tick at once, so each pass over a field does that tick for all of them, and the compiler
// can do several paths with one instruction. A path is a character's motion so far and what
// it has met on the way; the plans that ride on it are the planner's business.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace murk {

struct AutoplayPaths {
    // A path is only made for a plan that leaves another, so there are never more paths than
    // twice the plans (the ones left empty at a tick go at its end).
    static constexpr std::size_t Capacity = 512;
    template <class T>
    using Field = std::array<T, Capacity>;

    // The character's motion, as the planner's Body holds it; the walls touched are a bit each.
    alignas(32) Field<float> x{}, y{}, vy{}, dir{}, landing{};
    alignas(32) Field<std::int32_t> jumping{}, waitTicks{};
    alignas(32) Field<std::uint32_t> inWall{};
    // What the path has met: the room kept, the pickups taken (a bit each, the first 32 apart
    // so that a tick can leave out those taken, several paths to an instruction) and those it
    // can no longer meet, their rewards, and the rewards of the pickups still to meet.
    alignas(32) Field<float> minGap{};
    alignas(32) Field<std::uint32_t> takenLow{}, takenHigh{};
    Field<std::uint64_t> outOfReach{};
    Field<double> reward{}, within{};
    // How many plans ride on the path, and the fewest presses any of them has (a plan leaving
    // does not raise it: it only ever bounds the presses from below).
    Field<std::int32_t> plans{}, fewest{};
    // A span's working rows: where the box is (kept only on a tick of more than 32 pickups,
    // for the planner to look at the others), what needs a closer look, and the tick a path
    // died at.
    alignas(32) Field<float> cx{}, cy{};
    alignas(32) Field<std::uint32_t> flags{};
    alignas(32) Field<std::int32_t> diedAt{};

    std::size_t count = 0;

    std::uint64_t Taken(std::size_t i) const { return std::uint64_t{takenHigh[i]} << 32 | takenLow[i]; }
    void SetTaken(std::size_t i, std::uint64_t bits) {
        takenLow[i] = static_cast<std::uint32_t>(bits);
        takenHigh[i] = static_cast<std::uint32_t>(bits >> 32);
    }

    // Copies every field that lasts from tick to tick (not the working rows), from a path of
    // these or of others.
    void Copy(std::size_t from, std::size_t to) { CopyFrom(*this, from, to); }
    void CopyFrom(const AutoplayPaths& o, std::size_t from, std::size_t to) {
        x[to] = o.x[from], y[to] = o.y[from], vy[to] = o.vy[from], dir[to] = o.dir[from];
        landing[to] = o.landing[from], jumping[to] = o.jumping[from], waitTicks[to] = o.waitTicks[from];
        inWall[to] = o.inWall[from], minGap[to] = o.minGap[from];
        takenLow[to] = o.takenLow[from], takenHigh[to] = o.takenHigh[from], outOfReach[to] = o.outOfReach[from];
        reward[to] = o.reward[from], within[to] = o.within[from];
        plans[to] = o.plans[from], fewest[to] = o.fewest[from];
    }
};

}  // namespace murk
