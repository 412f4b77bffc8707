// The body of one tick of the walk for a given number of lanes, included by the files that
// build it for a set of instructions. Everything here is of internal linkage and calls nothing
// that another file could have built for other instructions.
#pragma once

#include "game/autoplay/AutoplayTick.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace murk::autoplaytick {
namespace {

template <std::size_t N>
struct Vectors;
template <>
struct Vectors<4> {
    typedef float Floats __attribute__((vector_size(16)));
    typedef std::int32_t Ints __attribute__((vector_size(16)));
};
template <>
struct Vectors<8> {
    typedef float Floats __attribute__((vector_size(32)));
    typedef std::int32_t Ints __attribute__((vector_size(32)));
};

// Bit j, read from memory straight into every lane.
constexpr std::array<std::int32_t, 32> BitOf = [] {
    std::array<std::int32_t, 32> bits{};
    for (std::size_t j = 0; j < bits.size(); ++j) bits[j] = static_cast<std::int32_t>(1u << j);
    return bits;
}();

template <std::size_t N>
struct Lanes {
    using Floats = typename Vectors<N>::Floats;
    using Ints = typename Vectors<N>::Ints;

    [[gnu::always_inline]] static inline Floats Splat(float f) {
        Floats v;
        for (std::size_t i = 0; i < N; ++i) v[i] = f;
        return v;
    }
    [[gnu::always_inline]] static inline Ints Splat(std::int32_t x) {
        Ints v;
        for (std::size_t i = 0; i < N; ++i) v[i] = x;
        return v;
    }
    [[gnu::always_inline]] static inline Ints Bits(Floats f) {
        Ints i;
        std::memcpy(&i, &f, sizeof i);
        return i;
    }
    [[gnu::always_inline]] static inline Floats Number(Ints i) {
        Floats f;
        std::memcpy(&f, &i, sizeof f);
        return f;
    }
    [[gnu::always_inline]] static inline Floats Select(Ints mask, Floats a, Floats b) {
        return Number((Bits(a) & mask) | (Bits(b) & ~mask));
    }
    [[gnu::always_inline]] static inline Ints Select(Ints mask, Ints a, Ints b) { return (a & mask) | (b & ~mask); }
    // The sign bit cleared: what fabs does.
    [[gnu::always_inline]] static inline Floats Abs(Floats a) { return Number(Bits(a) & Splat(0x7fffffff)); }
    template <class V, class T>
    [[gnu::always_inline]] static inline V Load(const T* at) {
        V v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    template <class V, class T>
    [[gnu::always_inline]] static inline void Store(T* at, V v) {
        std::memcpy(at, &v, sizeof v);
    }
    // Whether any lane is set: the halves folded onto each other, then the last lane's bits.
    [[gnu::always_inline]] static inline bool Any(Ints mask) {
        if constexpr (N == 8) {
            mask |= __builtin_shufflevector(mask, mask, 4, 5, 6, 7, 0, 1, 2, 3);
            mask |= __builtin_shufflevector(mask, mask, 2, 3, 0, 1, 6, 7, 4, 5);
        } else {
            mask |= __builtin_shufflevector(mask, mask, 2, 3, 0, 1);
        }
        return (mask[0] | mask[1]) != 0;
    }

    // The step of no press for the lanes that take it, then the contacts, as the planner's
    // Step(b, None) and Meet make them: the same operations in the same order, lane by lane.
    [[gnu::always_inline]] static inline unsigned Tick(AutoplayPaths& p, const AutoplayTick& t) {
        // Everything the loop reads of the tick, taken out first: the paths' stores could
        // otherwise be the tick's fields as far as the compiler knows.
        const std::size_t count = p.count;
        const Floats dt = Splat(t.dt), ground = Splat(t.groundSpeed), air = Splat(t.airSpeed);
        const Floats fall = Splat(t.fall), zero = Splat(0.0f);
        const Floats left = Splat(t.leftOffset), right = Splat(t.rightOffset), offsetY = Splat(t.offsetY);
        const Floats low = Splat(t.wallFreeLow), high = Splat(t.wallFreeHigh);
        const Floats farthest = Splat(__FLT_MAX__);
        const Ints stepped = Splat(static_cast<std::int32_t>(t.stepped)),
                   real = Splat(static_cast<std::int32_t>(count));
        const Ints none = Splat(0), died = Splat(static_cast<std::int32_t>(Died));
        const TickBox* const obstacles = t.obstacles;
        const TickBox* const pickups = t.pickups;
        const std::uint32_t obstacleCount = t.obstacleCount;
        const std::uint32_t pickupCount = t.pickupCount < 32 ? t.pickupCount : 32;
        const bool manyPickups = t.pickupCount > 32;
        const std::size_t wallCount = t.wallCount;
        const Ints wallsTurn = Splat(t.wallsTurn ? -1 : 0);
        // Where the box is across: the character's place plus its offset for the way it faces.
        const auto boxCentreX = [&](Floats x, Floats dir) { return x + Select(dir < zero, left, right); };
        Ints lane;
        for (std::size_t i = 0; i < N; ++i) lane[i] = static_cast<std::int32_t>(i);
        Ints anyDied = none, anyHit = none;
        for (std::size_t i = 0; i < count; i += N) {
            const Ints index = lane + static_cast<std::int32_t>(i);
            const Ints steps = index < stepped;
            const Ints inUse = index < real;
            Floats x = Load<Floats>(&p.x[i]), y = Load<Floats>(&p.y[i]), vy = Load<Floats>(&p.vy[i]);
            Floats dir = Load<Floats>(&p.dir[i]);
            const Floats landing = Load<Floats>(&p.landing[i]);
            Ints jumping = Load<Ints>(&p.jumping[i]), wait = Load<Ints>(&p.waitTicks[i]);
            const Ints inWall = Load<Ints>(&p.inWall[i]);

            // The move.
            const Floats speed = Select(jumping != 0, air, ground);
            x = Select(steps, x + dir * speed * dt, x);
            y = Select(steps, y + vy * dt, y);
            // The walls, only where a box is near one or was in one, wall by wall as the planner's
            // MeetWalls goes: a wall newly met turns the character unless it is in another
            // already, and the box follows the direction a wall before may have turned.
            const Floats boxX = boxCentreX(x, dir);
            const Ints near = steps & ((inWall != 0) | ~((boxX > low) & (boxX < high)));
            if (Any(near)) {
                Ints walls = inWall;
                const Floats boxY = y + offsetY;
                for (std::size_t w = 0; w < wallCount; ++w) {
                    const StageBox& wall = t.walls[w];
                    const Floats cx = boxCentreX(x, dir);
                    const Ints now = (Abs(cx - wall.cx) < wall.hx) & (Abs(boxY - wall.cy) < wall.hy);
                    const auto bit = static_cast<std::int32_t>(1u << w);
                    const Ints was = (walls & bit) != 0;
                    const Ints others = (walls & ~bit) != 0;
                    dir = Select(near & now & ~was & ~others & wallsTurn, -dir, dir);
                    walls = Select(near, (walls & ~bit) | (now & bit), walls);
                }
                Store(&p.inWall[i], walls);
            }
            // The jump routine.
            const Ints up = steps & (jumping != 0);
            const Ints waiting = wait > 0;
            const Ints falling = up & ~waiting;
            wait = Select(up & waiting, wait - 1, wait);
            const Floats after = vy + fall;
            const Ints lands = falling & ~((after > zero) | (y > landing));
            vy = Select(falling, Select(lands, zero, after), vy);
            y = Select(lands, landing, y);
            jumping = Select(lands, none, jumping);
            Store(&p.x[i], x);
            Store(&p.y[i], y);
            Store(&p.dir[i], dir);
            Store(&p.vy[i], vy);
            Store(&p.waitTicks[i], wait);
            Store(&p.jumping[i], jumping);

            // The nearest ghost: how far apart along the axis that separates them most.
            const Floats cx = boxCentreX(x, dir);
            const Floats cy = y + offsetY;
            Floats nearest = farthest;
            for (std::uint32_t o = 0; o < obstacleCount; ++o) {
                const StageBox& box = obstacles[o].box;
                const Floats gx = Abs(cx - box.cx) - box.hx;
                const Floats gy = Abs(cy - box.cy) - box.hy;
                const Floats gap = Select(gx < gy, gy, gx);
                nearest = Select(gap < nearest, gap, nearest);
            }
            const Ints dead = inUse & (nearest < zero);
            anyDied |= dead;
            const Floats minGap = Load<Floats>(&p.minGap[i]);
            Store(&p.minGap[i], Select(nearest < minGap, nearest, minGap));
            // The pickups touched, a bit each in the order of the list, which is the order of
            // their bits: those taken already are left out at once.
            Ints hits = none;
            for (std::uint32_t j = 0; j < pickupCount; ++j) {
                const StageBox& box = pickups[j].box;
                const Ints hit = (Abs(cx - box.cx) < box.hx) & (Abs(cy - box.cy) < box.hy);
                hits |= hit & BitOf[j];
            }
            hits &= inUse & ~dead & ~Load<Ints>(&p.takenLow[i]);
            anyHit |= hits;
            Store(&p.hits[i], hits);
            Store(&p.flags[i], dead & died);
            if (manyPickups) {  // the planner looks at the ones past the first 32 itself
                Store(&p.cx[i], cx);
                Store(&p.cy[i], cy);
            }
        }
        return (Any(anyDied) ? 1u : 0u) | (Any(anyHit) ? 2u : 0u);
    }

    // The gaps of one ghost over a run of ticks, as LowerOneByOne makes them.
    [[gnu::always_inline]] static inline void Lower(const GhostTrack& g, float* nearest, std::size_t from,
                                                    std::size_t to) {
        const Floats offX = Splat(g.offX), offY = Splat(g.offY), hx = Splat(g.hx), hy = Splat(g.hy);
        const Floats far = Splat(g.far), zero = Splat(0.0f);
        std::size_t k = from;
        for (; k + N <= to; k += N) {
            Floats x, y;
            Ints live;
            for (std::size_t i = 0; i < N; ++i) {
                x[i] = g.at[k + i].x;
                y[i] = g.at[k + i].y;
                live[i] = g.live[k + i] ? -1 : 0;
            }
            const Floats gx = Abs(Load<Floats>(&g.across[k]) - Select(live, x + offX, far)) - Select(live, hx, zero);
            const Floats gy = Abs(Load<Floats>(&g.up[k]) - Select(live, y + offY, far)) - Select(live, hy, zero);
            const Floats gap = Select(gx < gy, gy, gx);
            const Floats was = Load<Floats>(&nearest[k]);
            Store(&nearest[k], Select(gap < was, gap, was));
        }
        LowerOneByOne(g, nearest, k, to);
    }
};

}  // namespace
}  // namespace murk::autoplaytick
