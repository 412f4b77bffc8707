// The bot's look-ahead: the plans, the copy of the character's motion, where the spawned
// objects will be, and the walk that scores every plan.
#include "game/autoplay/AutoplayPlanner.h"

#include "engine/physics/Body2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneObject.h"
#include "game/autoplay/AutoplayStage.h"
#include "game/autoplay/AutoplayTicks.h"
#include "game/character/MainCharacterBehaviour.h"
#include "game/elements/CollectibleType.h"
#include "game/elements/ICollectible.h"
#include "game/elements/spawning/LateralSpawner.h"
#include "game/movement/JumpMovement.h"
#include "game/movement/LateralMovement.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace murk {

namespace {

using engine::Vec2;
using Action = AutoplayPlanner::Action;
constexpr int Horizon = AutoplayPlanner::Horizon;

// The moments at which a plan's second press may come, and how long after it a third one.
constexpr std::array<int, 6> SecondPressAt{4, 8, 14, 20, 30, 45};
constexpr std::array<int, 3> ThirdPressAfter{8, 16, 30};
// A side entry's collider may come on a little before the bot expects it; it keeps clear of
// the stop from this many ticks early.
constexpr int ReleaseLeadTicks = 6;
// Ghosts are given a little more room than their collider, pickups a little less: the copy of
// the motion is off by a tick here and there, and a miss costs more than a detour.
constexpr float ObstacleMargin = 0.07f;
constexpr float CollectibleShrink = 0.04f;
constexpr float ComfortGap = 0.35f;
// A plan that ends in a death scores below this, whatever it picked up.
constexpr double DeathScore = -1000.0;
constexpr double LivingScore = DeathScore / 2;
// A path is given up only when its ceiling is this far below the best: sums of the same
// rewards in another order may differ in their last bits, and a plan that can tie must go on.
constexpr double HopelessMargin = 1e-6;
constexpr double PressCost = 0.02;
// How often a path looks for pickups gone out of its reach, in ticks; the ticks it looks at.
constexpr int StrikeEvery = 32;
constexpr std::size_t ReachRows = Horizon / StrikeEvery + 1;
constexpr double Lost = -std::numeric_limits<double>::infinity();
// Where a tick's list has a mover that is not in play then (with no size).
constexpr float Far = 1e30f;

// What a pickup met at tick k is worth, per unit of its reward: the sooner the better. Worked
// out once, with the very expression a plan run alone uses, so both get the same bits.
constexpr double Worth(int k) { return 1.0 - 0.4 * k / Horizon; }
constexpr std::array<double, Horizon + 2> WorthAt = [] {
    std::array<double, Horizon + 2> worth{};
    for (int k = 0; k <= Horizon + 1; ++k) worth[static_cast<std::size_t>(k)] = Worth(k);
    return worth;
}();

double DeathAt(int k) { return DeathScore - 10.0 * (Horizon - k); }

// What keeping less room than is comfortable costs a plan.
double Crowding(float minGap) { return minGap < ComfortGap ? (ComfortGap - minGap) * 3.0 : 0.0; }

double LivingPlanScore(double reward, float minGap, int actions) {
    return reward - Crowding(minGap) - PressCost * actions;
}

}  // namespace

AutoplayPlanner::AutoplayPlanner() {
    // The plans of one or two presses first; the three-press plans are tried only when none
    // of those lives (most ticks need no more, and they cost three times as much).
    const auto add = [this](std::initializer_list<Plan::Press> presses) {
        Plan plan;
        for (const Plan::Press& p : presses) plan.presses[static_cast<std::size_t>(plan.count++)] = p;
        _plans.push_back(plan);
    };
    constexpr std::array<Action, 2> Presses{Action::Jump, Action::Turn};
    add({});
    for (Action first : Presses) add({{0, first}});
    for (Action second : Presses)
        for (int at : SecondPressAt) {
            add({{at, second}});
            for (Action first : Presses) add({{0, first}, {at, second}});
        }
    _simplePlans = _plans.size();
    for (Action second : Presses)
        for (int at : SecondPressAt)
            for (Action third : Presses)
                for (int after : ThirdPressAfter) {
                    add({{at, second}, {at + after, third}});
                    for (Action first : Presses) add({{0, first}, {at, second}, {at + after, third}});
                }
    for (std::size_t i = 0; i < _plans.size(); ++i) {
        const Plan& plan = _plans[i];
        std::uint32_t begins = 0;
        for (std::size_t j = 0; j < _simplePlans && i >= _simplePlans; ++j) {
            const Plan& shorter = _plans[j];
            if (shorter.count != plan.count - 1) continue;
            bool same = true;
            for (int p = 0; p < shorter.count; ++p) {
                const auto at = static_cast<std::size_t>(p);
                same &= shorter.presses[at].at == plan.presses[at].at &&
                        shorter.presses[at].action == plan.presses[at].action;
            }
            if (same) begins = static_cast<std::uint32_t>(j);
        }
        _beginsAs.push_back(begins);
    }
    _deathTick.assign(_plans.size(), 0);
    // One schedule for the plans of one or two presses and one for the others, so that a
    // walk of either looks at its own presses only.
    for (std::size_t group = 0; group < _schedules.size(); ++group) {
        Schedule& schedule = _schedules[group];
        const std::size_t first = group == 0 ? 0 : _simplePlans, last = group == 0 ? _simplePlans : _plans.size();
        schedule.start.assign(Horizon + 2, 0);
        for (int k = 1; k <= Horizon; ++k) {
            schedule.start[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(schedule.presses.size());
            for (std::size_t i = first; i < last; ++i)
                for (int p = 0; p < _plans[i].count; ++p)
                    if (_plans[i].presses[static_cast<std::size_t>(p)].at + 1 == k)
                        schedule.presses.push_back(
                            {static_cast<std::uint16_t>(i), _plans[i].presses[static_cast<std::size_t>(p)].action});
        }
        schedule.start[Horizon + 1] = static_cast<std::uint32_t>(schedule.presses.size());
    }
    // Where each three-press plan is parked: its shorter plan's path after the tick before its
    // last press, one slot per shorter plan and tick.
    _parkStart.assign(Horizon + 2, 0);
    _unparkStart.assign(Horizon + 2, 0);
    _parkedSlot.assign(_plans.size(), 0);
    for (int k = 1; k <= Horizon; ++k) {
        _parkStart[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(_parks.size());
        _unparkStart[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(_unparks.size());
        for (std::size_t i = _simplePlans; i < _plans.size(); ++i) {
            const Plan& plan = _plans[i];
            const int last = plan.presses[static_cast<std::size_t>(plan.count - 1)].at;
            if (last + 1 == k) _unparks.push_back(static_cast<std::uint16_t>(i));
            if (last != k) continue;
            const auto shorter = static_cast<std::uint16_t>(_beginsAs[i]);
            auto same = std::find_if(_parks.begin() + _parkStart[static_cast<std::size_t>(k)], _parks.end(),
                                     [&](const ParkAt& park) { return park.plan == shorter; });
            if (same == _parks.end()) {
                _parks.push_back({shorter, static_cast<std::uint16_t>(_parks.size())});
                same = _parks.end() - 1;
            }
            _parkedSlot[i] = same->slot;
        }
    }
    _parkStart[Horizon + 1] = static_cast<std::uint32_t>(_parks.size());
    _unparkStart[Horizon + 1] = static_cast<std::uint32_t>(_unparks.size());
    // The last tick of the span that starts at each tick, for each kind of walk: the span ends
    // before the next tick with presses (or plans to take up), or after one at which the walk
    // looks at the ceilings or parks.
    for (std::size_t kind = 0; kind < _spanEnds.size(); ++kind) {
        const auto starts = static_cast<SpanStarts>(kind / 4);
        const bool strikes = (kind & 1) != 0, parks = (kind & 2) != 0;
        const auto startsAt = [&](std::size_t tick) {
            if (starts == SpanStarts::Unparks) return _unparkStart[tick] != _unparkStart[tick + 1];
            const Schedule& schedule = _schedules[starts == SpanStarts::ShortPresses ? 0 : 1];
            return schedule.start[tick] != schedule.start[tick + 1];
        };
        const auto endsAt = [&](std::size_t tick) {
            return (strikes && tick % StrikeEvery == 0) || (parks && _parkStart[tick] != _parkStart[tick + 1]);
        };
        SpanEnds& ends = _spanEnds[kind];
        ends[Horizon] = Horizon;
        for (std::size_t k = Horizon; k-- > 1;)
            ends[k] = static_cast<std::uint8_t>(endsAt(k) || startsAt(k + 1) ? k : ends[k + 1]);
    }
    _parkStamp.assign(AutoplayPaths::Capacity, 0);
    _parkedFrom.assign(AutoplayPaths::Capacity, 0);
    _parkedAs.resize(_parks.size());
    _takenUpOn.resize(_parks.size());

    _pathOf.assign(_plans.size(), 0);
    _nextRider.assign(_plans.size(), NoRider);
    _previousRider.assign(_plans.size(), NoRider);
    for (const Plan& plan : _plans) _firstOf.push_back(static_cast<std::uint8_t>(plan.First()));
    _walking.assign(_plans.size(), 0);
    // Every path but the first is made by a press of a plan: a walk never makes more paths
    // than the schedule has presses.
    const std::size_t paths = 1 + std::max(_schedules[0].presses.size(), _schedules[1].presses.size());
    _firstRider.assign(paths, NoRider);
    _indexOf.assign(paths, 0);
    _pressedPath.resize(AutoplayPaths::Capacity);
    _pressCeiling.resize(AutoplayPaths::Capacity);
    _pressStamp.assign(AutoplayPaths::Capacity, 0);

    _scores.assign(_plans.size(), 0.0);
    _touches.resize(AutoplayPaths::Capacity * AutoplayTick::MostPickups);
}

inline StageBox AutoplayPlanner::CharacterBox(const Body& b) const {
    const ColliderShape& shape = _motion.shape;
    return {b.x + _offsetX[b.dir < 0 ? 0 : 1], b.y + shape.offset.y, shape.half.x, shape.half.y};
}

inline bool AutoplayPlanner::MeetWalls(Body& b) const {
    const Motion& m = _motion;
    bool intoWall = false;
    // The box follows the direction, which a wall met earlier in this loop may have turned.
    StageBox me = CharacterBox(b);
    int boxDir = b.dir;
    // Mostly the character is clear of every wall and was before: nothing turns, nothing to track.
    std::uint64_t touching = 0;  // all eight flags at once
    static_assert(sizeof touching == sizeof b.inWall);
    std::memcpy(&touching, b.inWall.data(), sizeof touching);
    const bool near = touching != 0 || !(me.cx > _wallFreeLow && me.cx < _wallFreeHigh);
    for (std::size_t w = 0; near && w < _wallCount; ++w) {
        if (b.dir != boxDir) {
            me = CharacterBox(b);
            boxDir = b.dir;
        }
        const bool now = Overlap(me, m.walls[w]);
        if (now && !b.inWall[w] && m.wallsTurn) {
            bool alreadyIn = false;
            for (std::size_t o = 0; o < _wallCount; ++o) alreadyIn |= o != w && b.inWall[o];
            if (!alreadyIn) b.dir = -b.dir;
        }
        b.inWall[w] = now;
        intoWall |= now;
    }
    return intoWall;
}

// One tick: physics moves it and delivers wall contacts, then the press of this tick (the
// input is read in the tick's frame step, after physics), then the jump routine. Whether the
// press changed anything: a jump in the air and a turn against a wall do not, and then the
// step is the step of no press to the bit.
inline bool AutoplayPlanner::Step(Body& b, Action action) const {
    const Motion& m = _motion;
    const float speed = b.jumping ? m.airSpeed : m.groundSpeed;
    b.x += static_cast<float>(b.dir) * speed * m.dt;
    b.y += b.vy * m.dt;
    const bool intoWall = MeetWalls(b);

    bool startedNow = false, turned = false;
    if (action == Action::Jump && !b.jumping) {
        b.jumping = true;
        b.landing = b.y;
        b.vy = m.jumpSpeed;
        b.waitTicks = m.heldTicks;
        startedNow = true;
    } else if (action == Action::Turn && !(intoWall && m.wallsTurn)) {
        b.dir = -b.dir;
        turned = b.dir != 0;
    }

    if (b.jumping && !startedNow) {
        if (b.waitTicks > 0) {
            --b.waitTicks;
        } else {
            b.vy += m.gravity * m.dt;
            if (!(b.vy > 0.0f || b.y > b.landing)) {
                b.vy = 0;
                b.y = b.landing;
                b.jumping = false;
            }
        }
    }
    return startedNow || turned;
}

AutoplayPlanner::Body AutoplayPlanner::After(Body b, Action action) const {
    Step(b, action);
    return b;
}

double AutoplayPlanner::PlainScore(const Body& start, const Plan& plan) const {
    Body b = start;
    // Reused from plan to plan and tick to tick: planning allocates nothing once warm.
    _taken.assign(_movers.size(), 0);
    double reward = 0;
    float minGap = std::numeric_limits<float>::max();
    int actions = 0;
    for (int k = 1; k <= Horizon; ++k) {
        Action action = Action::None;
        for (int p = 0; p < plan.count; ++p)
            if (plan.presses[static_cast<std::size_t>(p)].at + 1 == k)
                action = plan.presses[static_cast<std::size_t>(p)].action;
        if (action != Action::None) ++actions;
        Step(b, action);
        const StageBox me = CharacterBox(b);
        for (std::size_t i = 0; i < _movers.size(); ++i) {
            const Mover& m = _movers[i];
            if (!m.live[k] || _taken[i]) continue;
            const StageBox them{m.at[k].x + m.offX, m.at[k].y + m.offY, m.hx, m.hy};
            if (m.obstacle) {
                const float gap = Gap(me, them);
                if (gap < 0.0f) return DeathAt(k);
                minGap = std::min(minGap, gap);
            } else if (Overlap(me, them)) {
                _taken[i] = true;
                reward += m.reward * (1.0 - 0.4 * k / Horizon);
            }
        }
    }
    return LivingPlanScore(reward, minGap, actions);
}

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

bool AutoplayPlanner::SameStart(const Body& a, const Body& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.vy, b.vy) && SameBits(a.landing, b.landing) &&
           a.dir == b.dir && a.jumping == b.jumping && a.waitTicks == b.waitTicks && a.inWall == b.inWall;
}

AutoplayPlanner::WayKey AutoplayPlanner::KeyOfWay() const {
    const Motion& m = _motion;
    WayKey key{m.dt,
               m.groundSpeed,
               m.airSpeed,
               m.gravity,
               m.shape,
               m.wallsTurn ? 1u : 0u,
               static_cast<std::uint32_t>(_wallCount),
               {}};
    for (std::size_t w = 0; w < _wallCount; ++w) key.walls[w] = m.walls[w];
    return key;
}

void AutoplayPlanner::FollowNoPress(const Body& start) {
    NoPressWay& way = _way;
    const auto keep = [&](std::size_t k, const Body& b) {
        const StageBox box = CharacterBox(b);
        way.across[k] = box.cx;
        way.up[k] = box.cy;
    };
    // Mostly this start is where the last decision's way was after its first tick (the bot
    // pressed nothing, and the game moved the character as the copy of its motion does): that
    // way from there on is this one's, and only its last tick is new.
    const WayKey key = KeyOfWay();
    if (way.known && std::memcmp(&key, &way.key, sizeof key) == 0 && SameStart(start, way.next)) {
        std::memmove(&way.across[1], &way.across[2], (Horizon - 1) * sizeof(float));
        std::memmove(&way.up[1], &way.up[2], (Horizon - 1) * sizeof(float));
        Step(way.last, Action::None);
        keep(Horizon, way.last);
        way.next = start;
        Step(way.next, Action::None);
        return;
    }
    way.key = key;
    way.known = true;
    Body b = start;
    for (std::size_t k = 1; k <= Horizon; ++k) {
        Step(b, Action::None);
        keep(k, b);
        if (k == 1) way.next = b;
    }
    way.last = b;
}

double AutoplayPlanner::NoPressScore(const Body& start) {
    // The walk's own stepping and contacts, the same sums in the same order, but a mover at a
    // time over every tick instead of a tick at a time over every mover: where the box goes
    // never depends on what it meets, so its way is worked out first, and each mover's run of
    // ticks is one loop over arrays.
    FollowNoPress(start);
    const std::array<float, Horizon + 1>& across = _way.across;
    const std::array<float, Horizon + 1>& up = _way.up;
    std::array<float, Horizon + 1> nearest;
    nearest.fill(std::numeric_limits<float>::max());
    // The nearest ghost decides both the death and the room kept; min is exact in any order.
    // A mover not in play at a tick is the tick list's far box of no size.
    const Vec2 half = _motion.shape.half;
    for (const Mover& m : _movers) {
        if (!m.obstacle) continue;
        const GhostTrack ghost{across.data(), up.data(),     m.at.data(), m.live.data(), m.offX, m.offY,
                               half.x + m.hx, half.y + m.hy, Far};
        LowerNearest(ghost, nearest.data(), 1, Horizon + 1);
    }
    // The least gap, in four runs at once (a min is the same in any order; a tie of a zero
    // and a negative zero crowds alike); below zero, the box met a ghost, at the first such tick.
    static_assert(Horizon % 4 == 0);
    std::array<float, 4> least;
    least.fill(std::numeric_limits<float>::max());
    for (std::size_t k = 1; k <= Horizon; k += 4)
        for (std::size_t r = 0; r < 4; ++r) least[r] = std::min(least[r], nearest[k + r]);
    const float minGap = std::min(std::min(least[0], least[1]), std::min(least[2], least[3]));
    if (minGap < 0.0f)
        for (std::size_t k = 1; k <= Horizon; ++k)
            if (nearest[k] < 0.0f) return DeathAt(static_cast<int>(k));
    // Each pickup is taken at the first tick the box touches it; the rewards are summed by
    // tick and, within a tick, in the order of the list, as the walk sums them.
    struct Taken {
        std::size_t tick, bit;
    };
    std::array<Taken, 64> taken;
    std::size_t count = 0, bit = 0;
    for (const Mover& m : _movers) {
        if (m.obstacle) continue;
        const float hx = half.x + m.hx, hy = half.y + m.hy;
        for (std::size_t k = 1; k <= Horizon; ++k) {
            if (!m.live[k] || !(std::fabs(across[k] - (m.at[k].x + m.offX)) < hx) ||
                !(std::fabs(up[k] - (m.at[k].y + m.offY)) < hy))
                continue;
            taken[count++] = {k, bit};
            break;
        }
        ++bit;
    }
    std::sort(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(count),
              [](const Taken& a, const Taken& b) { return a.tick != b.tick ? a.tick < b.tick : a.bit < b.bit; });
    double reward = 0;
    for (std::size_t i = 0; i < count; ++i) reward += _pickupRewards[taken[i].bit] * WorthAt[taken[i].tick];
    return LivingPlanScore(reward, minGap, 0);
}

void AutoplayPlanner::Set(const Motion& motion, std::vector<Mover> movers) {
    _motion = motion;
    _movers = std::move(movers);
    PrepareTicks();
}

void AutoplayPlanner::PrepareTicks() {
    _offsetX = {_motion.shape.offset.x * -1.0f, _motion.shape.offset.x * 1.0f};
    _reachPerTick = std::max(_motion.groundSpeed, _motion.airSpeed) * _motion.dt * 1.001f + 1e-4f;
    _wallCount = std::min(_motion.walls.size(), Body{}.inWall.size());
    PrepareWallFree();
    const Motion& m = _motion;
    _tick.dt = m.dt;
    _tick.groundSpeed = m.groundSpeed;
    _tick.airSpeed = m.airSpeed;
    _tick.fall = m.gravity * m.dt;
    _tick.leftOffset = _offsetX[0];
    _tick.rightOffset = _offsetX[1];
    _tick.offsetY = m.shape.offset.y;
    _tick.wallFreeLow = _wallFreeLow;
    _tick.wallFreeHigh = _wallFreeHigh;
    _tick.wallCount = _wallCount;
    _tick.wallsTurn = m.wallsTurn;
    for (std::size_t w = 0; w < _wallCount; ++w) {
        const StageBox& wall = m.walls[w];
        // The sums the contact test makes, the character's half first as in Overlap(me, wall).
        _tick.walls[w] = {wall.cx, wall.cy, m.shape.half.x + wall.hx, m.shape.half.y + wall.hy};
    }
    // Every tick's lists hold every mover of their kind, in the movers' order: one not in play
    // at a tick is a box of no size far away there, which no contact test passes and no gap
    // test finds near (the room kept beyond the comfortable counts the same however large).
    // So a mover has the same place in every tick's list, and the lists are filled without
    // counting.
    std::uint32_t obstacleMovers = 0, pickupMovers = 0;
    for (const Mover& m : _movers) ++(m.obstacle ? obstacleMovers : pickupMovers);
    _pickupsFit = pickupMovers <= 64;
    _obstacleMovers = obstacleMovers;
    _pickupMovers = pickupMovers;
    _listsReady = false;  // filled for the first walk: most decisions make none

    _pickupRewards.clear();
    for (const Mover& m : _movers)
        if (!m.obstacle) _pickupRewards.push_back(m.reward);
    _reachReady = false;  // worked out when a path first looks for pickups out of its reach
    _allRewards = 0;
    for (const float reward : _pickupRewards) _allRewards += reward;
    _allPickups = _pickupRewards.empty() ? 0 : (~std::uint64_t{0} >> (64 - _pickupRewards.size()));
}

void AutoplayPlanner::FillLists() {
    const std::uint32_t obstacleMovers = _obstacleMovers, pickupMovers = _pickupMovers;
    constexpr std::size_t Ticks = Horizon + 1;
    if (_obstacles.size() < Ticks * obstacleMovers) _obstacles.resize(Ticks * obstacleMovers);
    if (_pickups.size() < Ticks * pickupMovers) _pickups.resize(Ticks * pickupMovers);
    const TickBox away{{Far, Far, 0.0f, 0.0f}};
    const Vec2 half = _motion.shape.half;
    std::uint32_t obstacle = 0, pickup = 0;
    for (const Mover& m : _movers) {
        const float hx = half.x + m.hx, hy = half.y + m.hy;
        TickBox* list = m.obstacle ? &_obstacles[obstacle++] : &_pickups[pickup++];
        const std::uint32_t stride = m.obstacle ? obstacleMovers : pickupMovers;
        const auto at = [&](std::size_t k) { return TickBox{{m.at[k].x + m.offX, m.at[k].y + m.offY, hx, hy}}; };
        // A mover is mostly in play at every tick, or comes into play at one and stays: the
        // ticks before it are filled apart, and the rest without looking.
        std::size_t k = 0;
        for (; k <= Horizon && !m.live[k]; ++k, list += stride) *list = away;
        // The first tick out of play again (a false is a zero byte), looked for many at a time.
        static_assert(sizeof(bool) == 1);
        const void* out = std::memchr(m.live.data() + k, 0, Horizon + 1 - k);
        const std::size_t end =
            out ? static_cast<std::size_t>(static_cast<const bool*>(out) - m.live.data()) : Horizon + 1;
        for (; k < end; ++k, list += stride) *list = at(k);
        for (; k <= Horizon; ++k, list += stride) *list = m.live[k] ? at(k) : away;
    }
    _listsReady = true;
}

void AutoplayPlanner::PrepareReach() {
    _pickupReach.clear();
    // The character's box moves at most _reachPerTick a tick, and a turn moves it by twice its
    // offset at once; the slack covers rounding. A pickup can be met after tick k only while
    // the box is within reach of where the pickup will be at some later live tick l:
    // |x(l) - cx| < room + reach * (l - k). Per tick, the lowest x(l) - reach * l and the
    // highest x(l) + reach * l over the later live ticks give the two sides of that.
    const float slack = 2.0f * std::fabs(_motion.shape.offset.x) + 0.01f;
    constexpr float None = std::numeric_limits<float>::max();
    for (const Mover& m : _movers) {
        if (m.obstacle) continue;
        const std::size_t base = _pickupReach.size();
        _pickupReach.resize(base + 2 * ReachRows);
        float* low = &_pickupReach[base];
        float* high = low + ReachRows;
        const float room = m.hx + _motion.shape.half.x + slack;
        // Back from the end: once l is the first tick after a row's, the row has every later l.
        float lowest = None, highest = -None;
        for (int l = Horizon; l >= 1; --l) {
            const auto at = static_cast<std::size_t>(l);
            if (m.live[at]) {
                const float x = m.at[at].x + m.offX;
                const float along = _reachPerTick * static_cast<float>(l);
                lowest = std::min(lowest, x - along - room);
                highest = std::max(highest, x + along + room);
            }
            if ((l - 1) % StrikeEvery == 0) {
                low[(l - 1) / StrikeEvery] = lowest;
                high[(l - 1) / StrikeEvery] = highest;
            }
        }
    }
    _reachReady = true;
}

void AutoplayPlanner::PrepareWallFree() {
    // Between the walls, as far as no wall's contact test could pass whatever the heights. The
    // margin is far above the rounding of the test's subtraction and sum at the stage's sizes.
    _wallFreeLow = 0;
    _wallFreeHigh = 0;
    if (_wallCount == 0) {
        _wallFreeLow = -std::numeric_limits<float>::max();
        _wallFreeHigh = std::numeric_limits<float>::max();
        return;
    }
    float leftmost = std::numeric_limits<float>::max(), rightmost = -leftmost;
    for (std::size_t w = 0; w < _wallCount; ++w) {
        leftmost = std::min(leftmost, _motion.walls[w].cx);
        rightmost = std::max(rightmost, _motion.walls[w].cx);
    }
    const float middle = 0.5f * (leftmost + rightmost);
    float low = -std::numeric_limits<float>::max(), high = std::numeric_limits<float>::max();
    for (std::size_t w = 0; w < _wallCount; ++w) {
        const StageBox& wall = _motion.walls[w];
        const float reach = wall.hx + _motion.shape.half.x;
        const float margin = 1e-3f + 1e-5f * (std::fabs(wall.cx) + reach);
        if (wall.cx + reach + margin <= middle)
            low = std::max(low, wall.cx + reach + margin);
        else if (wall.cx - reach - margin >= middle)
            high = std::min(high, wall.cx - reach - margin);
        else
            return;  // a wall across the middle: every tick looks
    }
    _wallFreeLow = low;
    _wallFreeHigh = high;
}

double AutoplayPlanner::Ceiling(std::size_t path, int k) {
    AutoplayPaths& p = _paths;
    // The room kept only shrinks, so the crowding already taken is the least there will be.
    const double crowding = Crowding(p.minGap[path]);
    // A pickup out of reach from here is out of reach from everywhere this path goes later, so
    // it is struck off for the path (and the paths that branch off it) for good. Looking only
    // every few ticks keeps the ceiling a ceiling (one struck off late was counted meanwhile)
    // and spares the walk most of the looking.
    if (k % StrikeEvery == 0) {
        if (!_reachReady) PrepareReach();
        const float cx = p.x[path] + _offsetX[p.dir[path] < 0.0f ? 0 : 1];
        const float travelled = _reachPerTick * static_cast<float>(k);
        const auto row = static_cast<std::size_t>(k / StrikeEvery);
        for (std::uint64_t left = _allPickups & ~(p.Taken(path) | p.outOfReach[path]); left != 0; left &= left - 1) {
            const auto bit = static_cast<std::size_t>(std::countr_zero(left));
            const float* reach = &_pickupReach[bit * 2 * ReachRows];
            if (cx <= reach[row] + travelled || cx >= reach[ReachRows + row] - travelled) {
                p.outOfReach[path] |= std::uint64_t{1} << bit;
                p.within[path] -= _pickupRewards[bit];
            }
        }
    }
    // Every pickup still within reach met at tick k + 1 at the earliest, which is worth the
    // most. The rewards are whole numbers, so the running sum is exact; were it not, the
    // margin of Hopeless covers its rounding.
    return p.reward[path] - crowding + p.within[path] * WorthAt[static_cast<std::size_t>(k + 1)];
}

bool AutoplayPlanner::BarCanPrune() const {
    // A path still alive keeps its ceiling above any death's score: the most it gives up is
    // the crowding of a gap shrunk to nothing and its presses. While every plan scored so far
    // died, no ceiling can fall below the best, and none need be worked out.
    static_assert(-(ComfortGap * 3.0) - 3 * PressCost > LivingScore);
    return _stopHopeless && _best > LivingScore;
}

bool AutoplayPlanner::Hopeless(double ceiling, int presses) const {
    return _stopHopeless && ceiling - PressCost * presses < _best - HopelessMargin;
}

void AutoplayPlanner::Scored(std::size_t plan, double score) {
    _scores[plan] = score;
    // The leader is the first plan in their order of those with the best score: the one the
    // choice takes, ties and all.
    if (score > _best || (score == _best && plan < _leader)) {
        _best = score;
        _leader = plan;
    }
}

void AutoplayPlanner::Leave(std::size_t plan, double score) {
    if (score == Lost)
        _scores[plan] = Lost;
    else
        Scored(plan, score);
    _walking[plan] = 0;
    --_walkingFirst[_firstOf[plan]];
}

bool AutoplayPlanner::Decided(int k, bool lastWalk) const {
    // Walks that must score every plan give nothing up.
    if (!_stopHopeless) return false;
    std::size_t groups = 0, first = 0;
    for (std::size_t f = 0; f < _walkingFirst.size(); ++f)
        if (_walkingFirst[f] != 0) ++groups, first = f;
    if (groups != 1) return false;
    // Once a plan lives and leads and every plan still walked begins as it does, the choice
    // is its first press: a plan still walked that beats it, or ties it and comes first,
    // makes the same press.
    if (_best > LivingScore && _firstOf[_leader] == first) return true;
    // In the last walk, when every plan scored so far died by tick k, each plan still walked
    // (alive after k) beats them all however it ends: if they all begin alike, so does the
    // choice.
    return lastWalk && _best < DeathAt(k + 1);
}

std::size_t AutoplayPlanner::NewPath(const Body& body) {
    AutoplayPaths& p = _paths;
    const std::size_t i = p.count++;
    Identify(i);
    SetPathBody(i, body);
    p.minGap[i] = std::numeric_limits<float>::max();
    p.SetTaken(i, 0);
    p.outOfReach[i] = 0;
    p.reward[i] = 0;
    p.within[i] = _allRewards;
    p.plans[i] = 0;
    p.fewest[i] = std::numeric_limits<std::int32_t>::max();
    return i;
}

std::size_t AutoplayPlanner::Branch(const AutoplayPaths& from, std::size_t at, const Body& pressed) {
    AutoplayPaths& p = _paths;
    const std::size_t made = p.count++;
    p.CopyFrom(from, at, made);
    SetPathBody(made, pressed);
    p.plans[made] = 0;
    p.fewest[made] = std::numeric_limits<std::int32_t>::max();
    Identify(made);
    return made;
}

void AutoplayPlanner::ClearPaths() {
    _paths.count = 0;
    _pathsMade = 0;
}

void AutoplayPlanner::Identify(std::size_t path) {
    const auto id = static_cast<std::uint16_t>(_pathsMade++);
    _idAt[path] = id;
    _indexOf[id] = static_cast<std::uint16_t>(path);
    _firstRider[id] = NoRider;
}

void AutoplayPlanner::Link(std::size_t plan, std::uint16_t path) {
    const auto rider = static_cast<std::int16_t>(plan);
    _pathOf[plan] = path;
    _previousRider[plan] = NoRider;
    _nextRider[plan] = _firstRider[path];
    if (_firstRider[path] != NoRider) _previousRider[_firstRider[path]] = rider;
    _firstRider[path] = rider;
}

void AutoplayPlanner::Unlink(std::size_t plan, std::uint16_t path) {
    const std::int16_t before = _previousRider[plan], after = _nextRider[plan];
    if (before != NoRider)
        _nextRider[before] = after;
    else
        _firstRider[path] = after;
    if (after != NoRider) _previousRider[after] = before;
}

AutoplayPlanner::Body AutoplayPlanner::PathBody(std::size_t i) const { return PathBody(_paths, i); }

AutoplayPlanner::Body AutoplayPlanner::PathBody(const AutoplayPaths& p, std::size_t i) {
    Body b;
    b.x = p.x[i];
    b.y = p.y[i];
    b.vy = p.vy[i];
    b.dir = static_cast<int>(p.dir[i]);
    b.jumping = p.jumping[i] != 0;
    b.waitTicks = p.waitTicks[i];
    b.landing = p.landing[i];
    for (std::size_t w = 0; w < b.inWall.size(); ++w) b.inWall[w] = (p.inWall[i] >> w & 1u) != 0;
    return b;
}

void AutoplayPlanner::SetPathBody(std::size_t i, const Body& b) {
    AutoplayPaths& p = _paths;
    p.x[i] = b.x;
    p.y[i] = b.y;
    p.vy[i] = b.vy;
    p.dir[i] = static_cast<float>(b.dir);
    p.jumping[i] = b.jumping ? 1 : 0;
    p.waitTicks[i] = b.waitTicks;
    p.landing[i] = b.landing;
    std::uint32_t walls = 0;
    for (std::size_t w = 0; w < b.inWall.size(); ++w) walls |= (b.inWall[w] ? 1u : 0u) << w;
    p.inWall[i] = walls;
}

namespace {

// What the sweep at the end of a tick does with a path.
constexpr std::uint32_t Died = autoplaytick::Died;
constexpr std::uint32_t GivenUp = 4;

}  // namespace

// The presses of tick k, before its step. The plans pressing the same way on one path go on
// together along a new path, made from the path's motion stepped with the press; a press that
// changes nothing leaves its plans where they are. A plan that cannot win any more is given
// up here instead of getting a path of its own.
bool AutoplayPlanner::Press(int k, std::size_t from, std::size_t to) {
    bool emptied = false;
    ++_pressTick;  // the paths stamped with an older one have had no press yet at this tick
    for (std::size_t group = 0; group < _schedules.size(); ++group) {
        if (group == 0 ? from >= _simplePlans : to <= _simplePlans) continue;
        const Schedule& schedule = _schedules[group];
        const auto first = schedule.start[static_cast<std::size_t>(k)];
        const auto last = schedule.start[static_cast<std::size_t>(k + 1)];
        for (std::uint32_t s = first; s < last; ++s) {
            const ScheduledPress press = schedule.presses[s];
            // A plan given up or dead, or outside this walk, has no more presses.
            if (press.plan >= from && press.plan < to && _walking[press.plan]) emptied |= Press(press, k);
        }
    }
    return emptied;
}

// One plan's press: true when the path it leaves is left empty.
bool AutoplayPlanner::Press(ScheduledPress press, int k) {
    AutoplayPaths& p = _paths;
    const std::uint16_t id = _pathOf[press.plan];
    const std::size_t path = _indexOf[id];
    if (_pressStamp[path] != _pressTick) {
        _pressStamp[path] = _pressTick;
        _pressedPath[path] = {-2, -2};
        _pressCeiling[path] = BarCanPrune() ? Ceiling(path, k - 1) : std::numeric_limits<double>::infinity();
    }
    const int presses = _plans[press.plan].count;
    if (Hopeless(_pressCeiling[path], presses)) {
        Leave(press.plan, Lost);
        Unlink(press.plan, id);
        return --p.plans[path] == 0;
    }
    std::int32_t& onto = _pressedPath[path][press.action == Action::Jump ? 0 : 1];
    if (onto == -2) {
        Body pressed = PathBody(path);
        onto = Step(pressed, press.action) ? static_cast<std::int32_t>(Branch(p, path, pressed)) : -1;
    }
    if (onto < 0) return false;
    const auto made = static_cast<std::size_t>(onto);
    Unlink(press.plan, id);
    Link(press.plan, _idAt[made]);
    ++p.plans[made];
    p.fewest[made] = std::min(p.fewest[made], presses);
    return --p.plans[path] == 0;
}

// The ticks first..last for every path: the step of no press for the paths [0, stepped) at
// the first (those made by its presses have had theirs) and for all at the others, then the
// contacts; the pickups touched are taken after. Whether a path died.
bool AutoplayPlanner::StepAndMeet(int first, int last, std::size_t stepped) {
    AutoplayTick& t = _tick;  // the motion's part is set once per decision, in PrepareTicks
    t.first = first;
    t.last = last;
    t.stepped = stepped;
    t.obstacles = _obstacles.data();
    t.obstacleCount = _obstacleMovers;
    t.pickups = _pickups.data();
    t.pickupCount = _pickupMovers;
    t.touches = _touches.data();
    const SpanMet met = murk::StepAndMeet(_paths, t);
    if (met.touches != 0 || t.pickupCount > AutoplayTick::MostPickups) TakePickups(met.touches, last);
    return met.died;
}

// The pickups the paths touched, path by path in the order of the ticks and within a tick of
// the list (the order the rewards are summed in matters to their last bits). Past the most that
// the lanes look at, the span was tick k alone, and the planner looks at the others itself.
void AutoplayPlanner::TakePickups(std::size_t touches, int k) {
    AutoplayPaths& p = _paths;
    const auto take = [&](std::size_t i, std::uint32_t j, std::size_t tick) {
        if ((p.outOfReach[i] >> j & 1u) == 0) p.within[i] -= _pickupRewards[j];
        p.reward[i] += _pickupRewards[j] * WorthAt[tick];
    };
    // The lanes have marked these taken.
    for (std::size_t n = 0; n < touches; ++n) {
        const PickupTouch& touch = _touches[n];
        for (std::uint32_t hits = touch.bits; hits != 0; hits &= hits - 1)
            take(touch.path, static_cast<std::uint32_t>(std::countr_zero(hits)), touch.tick);
    }
    const auto tick = static_cast<std::size_t>(k);
    const std::uint32_t count = _pickupMovers;
    constexpr std::uint32_t most = AutoplayTick::MostPickups;
    if (count <= most) return;
    const TickBox* const pickups = _pickups.data() + tick * count;
    for (std::size_t i = 0; i < p.count; ++i) {
        if (p.flags[i] != 0 || p.plans[i] == 0) continue;
        for (std::uint32_t j = most; j < count; ++j) {
            const std::uint32_t bit = 1u << (j - most);
            if ((p.takenHigh[i] & bit) != 0 || !Overlap({p.cx[i], p.cy[i], 0, 0}, pickups[j].box)) continue;
            p.takenHigh[i] |= bit;
            take(i, j, tick);
        }
    }
}

bool AutoplayPlanner::GiveUpHopeless(int k) {
    if (!BarCanPrune()) return false;
    AutoplayPaths& p = _paths;
    bool any = false;
    for (std::size_t i = 0; i < p.count; ++i) {
        if (p.flags[i] != 0 || p.plans[i] == 0) continue;
        if (Hopeless(Ceiling(i, k), p.fewest[i])) {
            p.flags[i] = GivenUp;
            any = true;
        }
    }
    return any;
}

// After a span: the plans on paths that died (at the tick each died) or were given up get their
// scores and leave the walk, and the paths that carry no plan any more are taken out.
void AutoplayPlanner::Sweep() {
    AutoplayPaths& p = _paths;
    // A path that goes takes the last path in its place: the paths are independent of one
    // another, so their order matters to nothing, and one path moves for each that goes.
    for (std::size_t i = 0; i < p.count;) {
        if (p.flags[i] == 0 && p.plans[i] != 0) {
            ++i;
            continue;
        }
        // The path goes, and its plans with it (an empty one has none).
        const bool died = (p.flags[i] & Died) != 0;
        const int k = p.diedAt[i];
        for (std::int16_t plan = _firstRider[_idAt[i]]; plan != NoRider; plan = _nextRider[plan]) {
            if (died) _deathTick[plan] = k;
            Leave(plan, died ? DeathAt(k) : Lost);
        }
        const std::size_t last = --p.count;
        if (last == i) break;
        p.Copy(last, i);
        p.flags[i] = p.flags[last];
        p.diedAt[i] = p.diedAt[last];
        _idAt[i] = _idAt[last];
        _indexOf[_idAt[i]] = static_cast<std::uint16_t>(i);
    }
}

// After tick k of the walk of the shorter plans: the paths that three-press plans begin on,
// kept for them where the walk has them now, before their last press.
void AutoplayPlanner::Park(int k) {
    const AutoplayPaths& p = _paths;
    const auto tick = static_cast<std::size_t>(k);
    ++_parkTick;  // a path stamped with it has been parked from at this tick
    for (std::uint32_t s = _parkStart[tick]; s < _parkStart[tick + 1]; ++s) {
        const ParkAt& park = _parks[s];
        if (!_walking[park.plan]) continue;  // dead: so are the plans parked on it
        const std::size_t path = _indexOf[_pathOf[park.plan]];
        // Shorter plans on one path (a press that changed nothing) park theirs in one slot, so
        // that those pressing alike are taken up on one path, as they would have gone on.
        if (_parkStamp[path] == _parkTick) {
            _parkedAs[park.slot] = _parkedAs[_parkedFrom[path]];
            continue;
        }
        _parkStamp[path] = _parkTick;
        _parkedFrom[path] = park.slot;
        _parkedAs[park.slot] = park.slot;
        _takenUpOn[park.slot] = {-2, -2};
        _parked.CopyFrom(p, path, park.slot);
    }
}

// The three-press plans whose last press the step of tick k makes, each on a path of its own
// from where it was parked. One whose last press changes nothing is its shorter plan from
// there on, and every shorter plan died: it dies at the tick that one did (and leaves the walk
// then, as it would have on that plan's path).
void AutoplayPlanner::Unpark(int k) {
    AutoplayPaths& p = _paths;
    const auto tick = static_cast<std::size_t>(k);
    for (std::uint32_t u = _unparkStart[tick]; u < _unparkStart[tick + 1]; ++u) {
        const std::uint16_t plan = _unparks[u];
        if (!_walking[plan]) continue;
        const Plan& presses = _plans[plan];
        const std::uint16_t slot = _parkedAs[_parkedSlot[plan]];
        const Action action = presses.presses[static_cast<std::size_t>(presses.count - 1)].action;
        std::int32_t& onto = _takenUpOn[slot][action == Action::Jump ? 0 : 1];
        if (onto == -2) {
            Body pressed = PathBody(_parked, slot);
            onto = Step(pressed, action) ? static_cast<std::int32_t>(Branch(_parked, slot, pressed)) : -1;
        }
        if (onto < 0) {
            const auto died = static_cast<std::size_t>(_deathTick[_beginsAs[plan]]);
            _nextRider[plan] = _doomed[died];
            _doomed[died] = static_cast<std::int16_t>(plan);
            continue;
        }
        const auto path = static_cast<std::size_t>(onto);
        ++p.plans[path];
        p.fewest[path] = std::min(p.fewest[path], presses.count);
        Link(plan, _idAt[path]);
    }
}

// Walks the plans [from, to) together, a tick at a time over all their paths. A plan rides on
// the path of the plans that pressed as it did so far; at a press that changes the motion it
// goes on along a path of its own. Paths end when they die, when no plan on them can win any
// more, or at the end of the look-ahead.
void AutoplayPlanner::WalkPlans(const Body& start, std::size_t from, std::size_t to, bool stopHopeless) {
    _stopHopeless = stopHopeless;
    if (!_pickupsFit) {
        for (std::size_t i = from; i < to; ++i) Scored(i, PlainScore(start, _plans[i]));
        return;
    }
    // The three-press plans are walked last: nothing is scored after them. Once the shorter
    // plans were parked, each starts where its shorter plan was parked instead of from the start.
    const bool lastWalk = from >= _simplePlans;
    const bool fromParked = lastWalk && _parking;
    if (!_listsReady) FillLists();
    AutoplayPaths& p = _paths;
    ClearPaths();
    // The parked plans are taken up from their slots; the others all begin on the start.
    const std::size_t root = fromParked ? 0 : NewPath(start);
    if (fromParked) _doomed.fill(NoRider);
    // Counted here and stored once: a count in memory raised plan after plan waits on itself.
    std::array<int, 3> walkingFirst{};
    std::int32_t onRoot = 0, fewest = std::numeric_limits<std::int32_t>::max();
    for (std::size_t i = from; i < to; ++i) {
        if (_outplayed[_firstOf[i]]) continue;
        // A plan that begins as one that died before its last press dies with it.
        const Plan& plan = _plans[i];
        const int died = i >= _simplePlans ? _deathTick[_beginsAs[i]] : 0;
        if (died > 0 && died < plan.presses[static_cast<std::size_t>(plan.count - 1)].at + 1) {
            _deathTick[i] = died;
            Scored(i, DeathAt(died));
            continue;
        }
        _walking[i] = 1;
        ++walkingFirst[_firstOf[i]];
        if (fromParked) continue;
        Link(i, _idAt[root]);
        ++onRoot;
        fewest = std::min(fewest, plan.count);
    }
    for (std::size_t f = 0; f < walkingFirst.size(); ++f) _walkingFirst[f] += walkingFirst[f];
    if (!fromParked) {
        p.plans[root] += onRoot;
        p.fewest[root] = std::min(p.fewest[root], fewest);
    }
    // A span of ticks at a time (past the lanes' most pickups, a tick at a time: the planner
    // looks at the others itself).
    const bool lookAtPickups = _pickupMovers > AutoplayTick::MostPickups;
    const SpanEnds& ends = _spanEnds[SpanKind(
        fromParked ? SpanStarts::Unparks : (from >= _simplePlans ? SpanStarts::LongPresses : SpanStarts::ShortPresses),
        _stopHopeless, _parking && !lastWalk)];
    for (int k = 1; k <= Horizon && Walking() && !Decided(k - 1, lastWalk);) {
        // Paths made by this tick's presses are stepped as they are made.
        const std::size_t made = p.count;
        bool emptied = false;
        if (fromParked)
            Unpark(k);
        else
            emptied = Press(k, from, to);
        const int last = lookAtPickups ? k : ends[static_cast<std::size_t>(k)];
        bool done = (p.count != 0 && StepAndMeet(k, last, made)) || emptied;
        if (_stopHopeless && last % StrikeEvery == 0) done |= GiveUpHopeless(last);
        if (done) Sweep();
        if (_parking && !lastWalk) Park(last);
        if (fromParked) {
            for (int tick = k; tick <= last; ++tick) {
                std::int16_t& doomed = _doomed[static_cast<std::size_t>(tick)];
                for (std::int16_t plan = doomed; plan != NoRider; plan = _nextRider[plan]) {
                    _deathTick[plan] = tick;
                    Leave(plan, DeathAt(tick));
                }
                doomed = NoRider;
            }
        }
        k = last + 1;
    }
    // Every press of a plan comes well inside the look-ahead, so a plan that lives made all.
    // Once the choice is made whatever the plans left come to (they all begin with its first
    // press), they need no scores.
    for (std::size_t path = 0; path < p.count; ++path) {
        for (std::int16_t plan = _firstRider[_idAt[path]]; plan != NoRider; plan = _nextRider[plan]) {
            if (!_walking[plan]) continue;
            if (Decided(Horizon, lastWalk)) {
                _decision = static_cast<Action>(_firstOf[plan]);
                Leave(plan, Lost);
            } else {
                Leave(plan, LivingPlanScore(p.reward[path], p.minGap[path], _plans[plan].count));
            }
        }
    }
    // Plans still parked, or to die on no path of their own, are left only when the walk
    // stopped with the choice made: they begin with its first press too.
    if (!fromParked) return;
    for (std::size_t plan = from; plan < to; ++plan) {
        if (!_walking[plan]) continue;
        _decision = static_cast<Action>(_firstOf[plan]);
        Leave(plan, Lost);
    }
}

const std::vector<double>& AutoplayPlanner::WalkScores(const Body& start) {
    _outplayed = {};
    _best = -std::numeric_limits<double>::max();
    _leader = 0;
    std::fill(_deathTick.begin(), _deathTick.end(), 0);
    // The walks Choose makes, nothing given up: the three-press plans from where the walk of
    // the shorter ones parked them, when those all died.
    _parking = _pickupsFit;
    WalkPlans(start, 0, _simplePlans, false);
    _parking = _parking && !(_best > LivingScore);
    WalkPlans(start, _simplePlans, _plans.size(), false);
    _parking = false;
    return _scores;
}

Action AutoplayPlanner::Choose(const Body& start) {
    // The plan of no press first: its score is the bar every other path must stay above.
    std::fill(_deathTick.begin(), _deathTick.end(), 0);
    _best = -std::numeric_limits<double>::max();
    Scored(0, _pickupsFit ? NoPressScore(start) : PlainScore(start, _plans[0]));
    _decision.reset();
    // A first press that does nothing now (a jump in the air, a turn against a wall) makes
    // each plan that begins with it the same motion as the plan without it, which scores as
    // much less the cost of a press, or dies as it does, and comes before it in the plans'
    // order: no such plan can lead, and none is walked.
    for (const Action first : {Action::Jump, Action::Turn}) {
        Body pressed = start;
        _outplayed[static_cast<std::size_t>(first)] = !Step(pressed, first);
    }
    // Mostly nothing is near: no plan that presses now can catch up with the plan of no press
    // even before it moves (its ceiling is the most any of them can score), so at the walk's
    // first tick every such plan would be given up, and the plans left all press nothing.
    if (_pickupsFit && _best > LivingScore) {
        _stopHopeless = true;
        ClearPaths();
        if (Hopeless(Ceiling(NewPath(start), 0), 1)) return Action::None;
    }
    // With the plan of no press dead, the three-press plans may be needed: the walk of the
    // shorter ones parks them on its way.
    _parking = _pickupsFit && !(_best > LivingScore);
    WalkPlans(start, 1, _simplePlans, true);
    if (_decision) {
        _parking = false;
        return *_decision;
    }
    // The leader is the first plan of those with the best score, as PlainChoose takes it; the
    // three-press plans only when no shorter plan lives.
    if (!(_best > LivingScore)) WalkPlans(start, _simplePlans, _plans.size(), true);
    _parking = false;
    if (_decision) return *_decision;
    return _plans[_leader].First();
}

Action AutoplayPlanner::PlainChoose(const Body& start) const {
    Action best = Action::None;
    double bestScore = -std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < _plans.size(); ++i) {
        if (i == _simplePlans && bestScore > LivingScore) break;
        const double score = PlainScore(start, _plans[i]);
        if (score > bestScore) {
            bestScore = score;
            best = _plans[i].First();
        }
    }
    return best;
}

Action AutoplayPlanner::Choose(AutoplayStage& stage, std::int64_t now) { return Choose(Prepare(stage, now)); }

AutoplayPlanner::Body AutoplayPlanner::Prepare(AutoplayStage& stage, std::int64_t now) {
    MainCharacterBehaviour* character = stage.Character();
    Motion& m = _motion;
    m.dt = engine::Time::FrameTime();
    m.groundSpeed = std::fabs(stage.movement->movementSpeed);
    m.airSpeed = std::fabs(character->lateralSpeedWhileJumping);
    m.jumpSpeed = stage.jump->startingJumpSpeed;
    m.gravity = stage.jump->gravity;
    m.heldTicks = static_cast<int>(TicksFor(stage.jump->jumpSpeedUnchangedTime));
    m.shape = ColliderShape::Of(*stage.collider);
    m.shape.offset.x = std::fabs(m.shape.offset.x) * (stage.collider->offset.x < 0 ? -1.0f : 1.0f);
    _offsetX = {m.shape.offset.x * -1.0f, m.shape.offset.x * 1.0f};  // the start's box below needs it
    m.wallsTurn = stage.movement->changeDirectionOnWall;
    m.walls = stage.walls;

    Body start;
    const engine::Vec3 p = character->GetTransform().Position();
    start.x = p.x;
    start.y = p.y;
    start.vy = stage.body->Velocity().y;
    start.dir = stage.movement->CurrentDirection() == Direction::Left ? -1 : 1;
    start.jumping = stage.jump->IsJumping();
    start.landing = stage.jump->LandingQuote();
    if (start.jumping) {
        const std::int64_t since = stage.jumpStartTick >= 0 ? now - stage.jumpStartTick : m.heldTicks;
        start.waitTicks = static_cast<int>(std::max<std::int64_t>(0, m.heldTicks - since));
    }
    for (std::size_t w = 0; w < m.walls.size() && w < start.inWall.size(); ++w)
        start.inWall[w] = Overlap(CharacterBox(start), m.walls[w]);

    Foresee(stage, now);
    PrepareTicks();  // after the walls: the count of walls is taken there
    return start;
}

// Where every spawned object will be over the look-ahead. In play, an object goes on at its
// velocity; one still entering from a side slides on to its stop, holds, and then goes its
// way at its movement's speed.
void AutoplayPlanner::Foresee(AutoplayStage& stage, std::int64_t now) {
    // The movers of the tick before are written over: every field is set below, and a mover's
    // tracks are a kilobyte each, not worth clearing first.
    std::size_t count = 0;
    const float dt = _motion.dt;
    const std::int64_t slideTicks = TicksFor(LateralSpawner::SPAWN_TIME);
    const std::int64_t releaseAge = slideTicks + TicksFor(LateralSpawner::SPAWN_PAUSE);
    for (const AutoplayStage::Tracked& t : stage.tracked) {
        engine::Collider2D* collider = t.collider.Get();
        if (!collider) continue;
        engine::SceneObject& object = collider->Object();
        if (!object.ActiveInHierarchy()) continue;
        if (!t.obstacle && !t.collectible) continue;
        const bool inPlay = collider->Enabled();
        if (!inPlay && !(t.spawner && t.spawner->IsSpawning()))
            continue;  // collected, leaving, or still coming up out of the platform
        if (count == _movers.size()) _movers.emplace_back();
        Mover& m = _movers[count++];
        m.obstacle = t.obstacle;
        m.reward = 0;
        if (!m.obstacle) {
            const float weight = t.collectible->CollectibleType() == CollectibleType::HardCurrency ? 3.0f : 1.0f;
            m.reward = weight * static_cast<float>(std::max(1, t.collectible->Value()));
        }
        const ColliderShape s = ColliderShape::Of(*collider);
        const float grow = m.obstacle ? ObstacleMargin : -CollectibleShrink;
        m.hx = std::max(0.01f, s.half.x + grow);
        m.hy = std::max(0.01f, s.half.y + grow);
        m.offX = s.offset.x;
        m.offY = s.offset.y;
        const Vec2 p = object.GetTransform().Position().XY();
        if (inPlay) {
            const Vec2 v = t.body ? t.body->Velocity() : Vec2{};
            for (int k = 0; k <= Horizon; ++k) {
                m.at[static_cast<std::size_t>(k)] = p + v * (dt * static_cast<float>(k));
                m.live[static_cast<std::size_t>(k)] = true;
            }
        } else {
            const std::int64_t age = now - t.firstSeenTick;
            const float stopX = p.x + t.slidePerTick * static_cast<float>(std::max<std::int64_t>(0, slideTicks - age));
            const float speed = t.lateral ? std::fabs(t.lateral->movementSpeed) : 0.0f;
            const float sign = t.spawner->Direction() == Direction::Left ? -1.0f : 1.0f;
            for (int k = 0; k <= Horizon; ++k) {
                const std::int64_t a = age + k;
                float x = p.x;
                if (a < slideTicks)
                    x = p.x + t.slidePerTick * static_cast<float>(k);
                else
                    x = stopX;
                if (a >= releaseAge) x += sign * speed * dt * static_cast<float>(a - releaseAge);
                m.at[static_cast<std::size_t>(k)] = {x, p.y};
                m.live[static_cast<std::size_t>(k)] = a >= releaseAge - ReleaseLeadTicks;
            }
        }
    }
    _movers.resize(count);
}

}  // namespace murk
