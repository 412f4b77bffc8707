// The body of one tick of the walk for a given number of lanes, included by the files that
// build it for a set of instructions. Everything here is of internal linkage and calls nothing
// that another file could have built for other instructions.
#pragma once

#include "game/autoplay/AutoplayTick.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE__)
#include <immintrin.h>
#endif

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
constexpr std::array<std::int32_t, AutoplayTick::MostPickups> BitOf = [] {
    std::array<std::int32_t, AutoplayTick::MostPickups> bits{};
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
    // a where the mask is set, else b; a mask's lanes are all ones or all zeros.
    [[gnu::always_inline]] static inline Floats Select(Ints mask, Floats a, Floats b) {
#if defined(__AVX__)
        if constexpr (N == 8) return _mm256_blendv_ps(b, a, Number(mask));
#endif
        return Number((Bits(a) & mask) | (Bits(b) & ~mask));
    }
    [[gnu::always_inline]] static inline Ints Select(Ints mask, Ints a, Ints b) {
#if defined(__AVX__)
        if constexpr (N == 8) return Bits(_mm256_blendv_ps(Number(b), Number(a), Number(mask)));
#endif
        return (a & mask) | (b & ~mask);
    }
    // a < b ? a : b and b < a ? a : b lane by lane, to the bit (a NaN or a tie of zeros gives
    // b): what the processor's own min and max do, which are one short step where a compare
    // and a blend are two long ones; the gap loops wait on little else.
    [[gnu::always_inline]] static inline Floats Min(Floats a, Floats b) {
#if defined(__AVX__)
        if constexpr (N == 8) return _mm256_min_ps(a, b);
#endif
#if defined(__SSE__)
        if constexpr (N == 4) return _mm_min_ps(a, b);
#endif
        return Select(a < b, a, b);
    }
    [[gnu::always_inline]] static inline Floats Max(Floats a, Floats b) {
#if defined(__AVX__)
        if constexpr (N == 8) return _mm256_max_ps(a, b);
#endif
#if defined(__SSE__)
        if constexpr (N == 4) return _mm_max_ps(a, b);
#endif
        return Select(b < a, a, b);
    }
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
    // Whether any lane of a mask (all ones or all zeros) is set.
    [[gnu::always_inline]] static inline bool Any(Ints mask) {
#if defined(__AVX__)
        if constexpr (N == 8) return _mm256_movemask_ps(Number(mask)) != 0;
#endif
#if defined(__SSE__)
        if constexpr (N == 4) return _mm_movemask_ps(Number(mask)) != 0;
#endif
        // The halves folded onto each other, then the last lane's bits.
        if constexpr (N == 8) {
            mask |= __builtin_shufflevector(mask, mask, 4, 5, 6, 7, 0, 1, 2, 3);
            mask |= __builtin_shufflevector(mask, mask, 2, 3, 0, 1, 6, 7, 4, 5);
        } else {
            mask |= __builtin_shufflevector(mask, mask, 2, 3, 0, 1);
        }
        return (mask[0] | mask[1]) != 0;
    }

    // The ticks of a span for every path, as the planner's Step(b, None) and the contacts make
    // them: the same operations in the same order, lane by lane. The paths are independent, so
    // each group of lanes goes through the whole span before the next, its motion kept in
    // registers from tick to tick; a path that dies keeps the tick, and the group stops once
    // all of its paths have.
    [[gnu::always_inline]] static inline SpanMet Span(AutoplayPaths& p, const AutoplayTick& t) {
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
        const int first = t.first, last = t.last;
        const TickBox* const obstacles = t.obstacles;
        const TickBox* const pickups = t.pickups;
        const std::uint32_t obstacleCount = t.obstacleCount;
        constexpr std::uint32_t most = AutoplayTick::MostPickups;
        const std::uint32_t pickupCount = t.pickupCount < most ? t.pickupCount : most;
        const std::uint32_t pickupStride = t.pickupCount;
        const bool manyPickups = t.pickupCount > most;
        const std::size_t wallCount = t.wallCount;
        const Ints wallsTurn = Splat(t.wallsTurn ? -1 : 0);
        PickupTouch* const touches = t.touches;
        std::size_t touched = 0;
        // Where the box is across: the character's place plus its offset for the way it faces.
        const auto boxCentreX = [&](Floats x, Floats dir) { return x + Select(dir < zero, left, right); };
        Ints lane;
        for (std::size_t i = 0; i < N; ++i) lane[i] = static_cast<std::int32_t>(i);
        Ints anyDied = none;
        for (std::size_t i = 0; i < count; i += N) {
            const Ints index = lane + static_cast<std::int32_t>(i);
            // A path that a press left with no plan is taken out after the span: nothing it meets
            // counts.
            Ints alive = (index < real) & (Load<Ints>(&p.plans[i]) != 0);
            Floats x = Load<Floats>(&p.x[i]), y = Load<Floats>(&p.y[i]), vy = Load<Floats>(&p.vy[i]);
            Floats dir = Load<Floats>(&p.dir[i]);
            const Floats landing = Load<Floats>(&p.landing[i]);
            Ints jumping = Load<Ints>(&p.jumping[i]), wait = Load<Ints>(&p.waitTicks[i]);
            Ints walls = Load<Ints>(&p.inWall[i]);
            Floats minGap = Load<Floats>(&p.minGap[i]);
            Ints taken = Load<Ints>(&p.takenLow[i]);
            Ints dead = none, diedAt = none;
            Floats cx = zero, cy = zero;
            // One tick for the group; whether it is done with the span (every lane died). At the
            // span's first tick only the lanes in `steps` step (the paths made by its presses
            // have had theirs); at the others every lane does: a lane whose path died goes on
            // unseen, as nothing it meets counts and the path goes at the span's end.
            const auto tick = [&](int k, auto firstTick, Ints steps) __attribute__((always_inline)) {
                const auto ifSteps = [&](auto stepped, auto still) {
                    if constexpr (decltype(firstTick)::value)
                        return Select(steps, stepped, still);
                    else
                        return stepped;
                };
                // The move.
                const Floats speed = Select(jumping != 0, air, ground);
                x = ifSteps(x + dir * speed * dt, x);
                y = ifSteps(y + vy * dt, y);
                // The walls, only where a box is near one or was in one, wall by wall as the
                // planner's MeetWalls goes: a wall newly met turns the character unless it is in
                // another already, and the box follows the direction a wall before may have turned.
                const Floats boxX = boxCentreX(x, dir);
                const Ints near = ifSteps((walls != 0) | ~((boxX > low) & (boxX < high)), none);
                if (Any(near)) {
                    const Floats boxY = y + offsetY;
                    for (std::size_t w = 0; w < wallCount; ++w) {
                        const StageBox& wall = t.walls[w];
                        const Floats wx = boxCentreX(x, dir);
                        const Ints now = (Abs(wx - wall.cx) < wall.hx) & (Abs(boxY - wall.cy) < wall.hy);
                        const auto bit = static_cast<std::int32_t>(1u << w);
                        const Ints was = (walls & bit) != 0;
                        const Ints others = (walls & ~bit) != 0;
                        dir = Select(near & now & ~was & ~others & wallsTurn, -dir, dir);
                        walls = Select(near, (walls & ~bit) | (now & bit), walls);
                    }
                }
                // The jump routine.
                const Ints up = ifSteps(jumping != 0, none);
                const Ints waiting = wait > 0;
                const Ints falling = up & ~waiting;
                wait = Select(up & waiting, wait - 1, wait);
                const Floats after = vy + fall;
                const Ints lands = falling & ~((after > zero) | (y > landing));
                vy = Select(falling, Select(lands, zero, after), vy);
                y = Select(lands, landing, y);
                jumping = Select(lands, none, jumping);

                // The nearest ghost: how far apart along the axis that separates them most.
                cx = boxCentreX(x, dir);
                cy = y + offsetY;
                Floats nearest = farthest;
                const TickBox* const ghosts = obstacles + static_cast<std::size_t>(k) * obstacleCount;
                for (std::uint32_t o = 0; o < obstacleCount; ++o) {
                    const StageBox& box = ghosts[o].box;
                    const Floats gx = Abs(cx - box.cx) - box.hx;
                    const Floats gy = Abs(cy - box.cy) - box.hy;
                    nearest = Min(Max(gy, gx), nearest);
                }
                const Ints dies = alive & (nearest < zero);
                minGap = Min(nearest, minGap);
                // The pickups touched, a bit each in the order of the list, which is the order
                // of their bits: those taken already are left out at once.
                const TickBox* const list = pickups + static_cast<std::size_t>(k) * pickupStride;
                Ints hits = none;
                for (std::uint32_t j = 0; j < pickupCount; ++j) {
                    const StageBox& box = list[j].box;
                    const Ints hit = (Abs(cx - box.cx) < box.hx) & (Abs(cy - box.cy) < box.hy);
                    hits |= hit & BitOf[j];
                }
                hits &= alive & ~dies & ~taken;
                if (Any(hits != none)) {
                    for (std::size_t l = 0; l < N; ++l)
                        if (hits[l] != 0)
                            touches[touched++] = {static_cast<std::uint16_t>(i + l), static_cast<std::uint16_t>(k),
                                                  static_cast<std::uint32_t>(hits[l])};
                    taken |= hits;
                }
                if (!Any(dies)) return false;
                diedAt = Select(dies, Splat(static_cast<std::int32_t>(k)), diedAt);
                dead |= dies;
                alive &= ~dies;
                return !Any(alive);
            };
            if (!tick(first, std::true_type{}, alive & (index < stepped)))
                for (int k = first + 1; k <= last; ++k)
                    if (tick(k, std::false_type{}, alive)) break;
            anyDied |= dead;
            Store(&p.x[i], x);
            Store(&p.y[i], y);
            Store(&p.dir[i], dir);
            Store(&p.vy[i], vy);
            Store(&p.waitTicks[i], wait);
            Store(&p.jumping[i], jumping);
            Store(&p.inWall[i], walls);
            Store(&p.minGap[i], minGap);
            Store(&p.takenLow[i], taken);
            Store(&p.flags[i], dead & died);
            Store(&p.diedAt[i], diedAt);
            if (manyPickups) {  // a span of one tick: the planner looks at the pickups past the first ones
                Store(&p.cx[i], cx);
                Store(&p.cy[i], cy);
            }
        }
        return {Any(anyDied), touched};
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
            Store(&nearest[k], Min(Max(gy, gx), Load<Floats>(&nearest[k])));
        }
        LowerOneByOne(g, nearest, k, to);
    }
};

}  // namespace
}  // namespace murk::autoplaytick
