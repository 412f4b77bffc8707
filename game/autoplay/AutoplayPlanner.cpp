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
constexpr std::size_t MaxDepth = 5;  // the root and one level per press
// A path is given up only when its ceiling is this far below the best: sums of the same
// rewards in another order may differ in their last bits, and a plan that can tie must go on.
constexpr double HopelessMargin = 1e-6;
constexpr double PressCost = 0.02;
// How often a path looks for pickups gone out of its reach, in ticks.
constexpr int StrikeEvery = 8;
constexpr double Lost = -std::numeric_limits<double>::infinity();

// What a pickup met at tick k is worth, per unit of its reward: the sooner the better. Worked
// out once, with the very expression a plan run alone uses, so both get the same bits.
constexpr double Worth(int k) { return 1.0 - 0.4 * k / Horizon; }
constexpr std::array<double, Horizon + 2> WorthAt = [] {
    std::array<double, Horizon + 2> worth{};
    for (int k = 0; k <= Horizon + 1; ++k) worth[static_cast<std::size_t>(k)] = Worth(k);
    return worth;
}();

double DeathAt(int k) { return DeathScore - 10.0 * (Horizon - k); }

double LivingPlanScore(double reward, float minGap, int actions) {
    const double crowding = minGap < ComfortGap ? (ComfortGap - minGap) * 3.0 : 0.0;
    return reward - crowding - PressCost * actions;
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
    _entries.resize(MaxDepth);
    for (auto& entries : _entries) entries.reserve(_plans.size());

    _scores.assign(_plans.size(), 0.0);
}

inline StageBox AutoplayPlanner::CharacterBox(const Body& b) const {
    const ColliderShape& shape = _motion.shape;
    return {b.x + _offsetX[b.dir < 0 ? 0 : 1], b.y + shape.offset.y, shape.half.x, shape.half.y};
}

// One tick: physics moves it and delivers wall contacts, then the press of this tick (the
// input is read in the tick's frame step, after physics), then the jump routine.
inline void AutoplayPlanner::Step(Body& b, Action action) const {
    const Motion& m = _motion;
    const float speed = b.jumping ? m.airSpeed : m.groundSpeed;
    b.x += static_cast<float>(b.dir) * speed * m.dt;
    b.y += b.vy * m.dt;
    bool intoWall = false;
    // The box follows the direction, which a wall met earlier in this loop may have turned.
    StageBox me = CharacterBox(b);
    int boxDir = b.dir;
    // Mostly the character is clear of every wall and was before: nothing turns, nothing to track.
    bool near = false;
    for (std::size_t w = 0; w < _wallCount; ++w) near |= b.inWall[w] || Overlap(me, m.walls[w]);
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

    bool startedNow = false;
    if (action == Action::Jump && !b.jumping) {
        b.jumping = true;
        b.landing = b.y;
        b.vy = m.jumpSpeed;
        b.waitTicks = m.heldTicks;
        startedNow = true;
    } else if (action == Action::Turn && !(intoWall && m.wallsTurn)) {
        b.dir = -b.dir;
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
}

inline bool AutoplayPlanner::Meet(Run& run, int k) const {
    const StageBox me = CharacterBox(run.body);
    const auto tick = static_cast<std::size_t>(k);
    // The nearest ghost decides both the death and the room kept; min is exact in any order.
    float nearest = std::numeric_limits<float>::max();
    for (std::uint32_t i = _obstacleStart[tick]; i < _obstacleStart[tick + 1]; ++i)
        nearest = std::min(nearest, Gap(me, _obstacles[i]));
    if (nearest < 0.0f) return false;
    run.minGap = std::min(run.minGap, nearest);
    for (std::uint32_t i = _pickupStart[tick]; i < _pickupStart[tick + 1]; ++i) {
        const TickBox& p = _pickups[i];
        const std::uint64_t bit = std::uint64_t{1} << p.pickup;
        if ((run.taken & bit) != 0 || !Overlap(me, p.box)) continue;
        if ((run.outOfReach & bit) == 0) run.within -= p.reward;
        run.taken |= bit;
        run.reward += p.reward * WorthAt[tick];
    }
    return true;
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

double AutoplayPlanner::NoPressScore(const Body& start) const {
    // The walk's own stepping over the tick lists: the walk scores this plan the same way.
    Run run;
    run.body = start;
    run.minGap = std::numeric_limits<float>::max();
    for (int k = 1; k <= Horizon; ++k) {
        Step(run.body, Action::None);
        if (!Meet(run, k)) return DeathAt(k);
    }
    return LivingPlanScore(run.reward, run.minGap, 0);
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
    _obstacles.clear();
    _pickups.clear();
    _obstacleStart.resize(Horizon + 2);
    _pickupStart.resize(Horizon + 2);
    std::uint32_t pickups = 0;
    for (const Mover& m : _movers)
        if (!m.obstacle) ++pickups;
    _pickupsFit = pickups <= 64;
    for (int k = 0; k <= Horizon; ++k) {
        _obstacleStart[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(_obstacles.size());
        _pickupStart[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(_pickups.size());
        std::uint32_t bit = 0;
        for (const Mover& m : _movers) {
            const std::uint32_t pickup = m.obstacle ? 0 : bit++;
            if (!m.live[static_cast<std::size_t>(k)]) continue;
            const Vec2 at = m.at[static_cast<std::size_t>(k)];
            const StageBox box{at.x + m.offX, at.y + m.offY, m.hx, m.hy};
            if (m.obstacle)
                _obstacles.push_back(box);
            else
                _pickups.push_back({box, pickup, m.reward});
        }
    }
    _obstacleStart[Horizon + 1] = static_cast<std::uint32_t>(_obstacles.size());
    _pickupStart[Horizon + 1] = static_cast<std::uint32_t>(_pickups.size());

    _pickupMovers.clear();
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
        _pickupMovers.push_back(static_cast<std::uint32_t>(&m - _movers.data()));
        const std::size_t base = _pickupReach.size();
        _pickupReach.resize(base + 2 * (Horizon + 2), None);
        float* low = &_pickupReach[base];
        float* high = low + Horizon + 2;
        const float room = m.hx + _motion.shape.half.x + slack;
        low[Horizon] = None, high[Horizon] = -None;
        low[Horizon + 1] = None, high[Horizon + 1] = -None;
        int last = -1;
        for (int k = Horizon - 1; k >= 0; --k) {
            const auto next = static_cast<std::size_t>(k + 1);
            low[k] = low[k + 1];
            high[k] = high[k + 1];
            if (!m.live[next]) continue;
            if (last < 0) last = k + 1;
            const float x = m.at[next].x + m.offX;
            const float along = _reachPerTick * static_cast<float>(k + 1);
            low[k] = std::min(low[k], x - along - room);
            high[k] = std::max(high[k], x + along + room);
        }
        (void)last;
    }
    _allRewards = 0;
    for (const std::uint32_t mover : _pickupMovers) _allRewards += _movers[mover].reward;
    _allPickups = _pickupMovers.empty() ? 0 : (~std::uint64_t{0} >> (64 - _pickupMovers.size()));
}

double AutoplayPlanner::Ceiling(Run& run, int k) const {
    // The room kept only shrinks, so the crowding already taken is the least there will be.
    const double crowding = run.minGap < ComfortGap ? (ComfortGap - run.minGap) * 3.0 : 0.0;
    // A pickup out of reach from here is out of reach from everywhere this path goes later, so
    // it is struck off for the path (and the paths that branch off it) for good. Looking only
    // every few ticks keeps the ceiling a ceiling (one struck off late was counted meanwhile)
    // and spares the walk most of the looking.
    if (k % StrikeEvery == 0) {
        const float cx = CharacterBox(run.body).cx;
        const float travelled = _reachPerTick * static_cast<float>(k);
        const auto row = static_cast<std::size_t>(k);
        for (std::uint64_t left = _allPickups & ~(run.taken | run.outOfReach); left != 0; left &= left - 1) {
            const auto bit = static_cast<std::size_t>(std::countr_zero(left));
            const float* reach = &_pickupReach[bit * 2 * (Horizon + 2)];
            if (cx <= reach[row] + travelled || cx >= reach[Horizon + 2 + row] - travelled) {
                run.outOfReach |= std::uint64_t{1} << bit;
                run.within -= _movers[_pickupMovers[bit]].reward;
            }
        }
    }
    // Every pickup still within reach met at tick k + 1 at the earliest, which is worth the
    // most. The rewards are whole numbers, so the running sum is exact; were it not, the
    // margin of Hopeless covers its rounding.
    return run.reward - crowding + run.within * WorthAt[static_cast<std::size_t>(k + 1)];
}

bool AutoplayPlanner::Hopeless(double ceiling, int presses) const {
    return _stopHopeless && ceiling - PressCost * presses < _best - HopelessMargin;
}

int AutoplayPlanner::FewestPresses(const std::vector<Entry>& entries) const {
    int fewest = std::numeric_limits<int>::max();
    for (const Entry& e : entries) fewest = std::min(fewest, _plans[e.plan].count);
    return fewest;
}

int AutoplayPlanner::NextPressTick(const std::vector<Entry>& entries) const {
    int tick = std::numeric_limits<int>::max();
    for (const Entry& e : entries) {
        const Plan& plan = _plans[e.plan];
        if (static_cast<int>(e.next) < plan.count) tick = std::min(tick, plan.presses[e.next].at + 1);
    }
    return tick;
}

void AutoplayPlanner::Finish(const std::vector<Entry>& entries, double score, int deathTick) {
    for (const Entry& e : entries) {
        _scores[e.plan] = score;
        _deathTick[e.plan] = deathTick;
    }
    if (!entries.empty()) _best = std::max(_best, score);
}

void AutoplayPlanner::FinishAlive(const std::vector<Entry>& entries, const Run& run) {
    // Every press of a plan comes well inside the look-ahead, so a plan that lives made all.
    for (const Entry& e : entries) {
        _scores[e.plan] = LivingPlanScore(run.reward, run.minGap, _plans[e.plan].count);
        _best = std::max(_best, _scores[e.plan]);
    }
}

// Runs the plans of entries[depth] together from tick k (k ticks done). Between presses the
// path just runs; at a tick where some plans press, those whose press changes the motion go
// on along a path of their own (the next depth), the others stay.
void AutoplayPlanner::Walk(Run run, int k, std::size_t depth) {
    constexpr std::uint32_t Gone = std::numeric_limits<std::uint32_t>::max();
    std::vector<Entry>& here = _entries[depth];
    while (!here.empty()) {
        const int until = std::min(NextPressTick(here) - 1, Horizon);
        const int fewest = FewestPresses(here);
        while (k < until) {
            ++k;
            Step(run.body, Action::None);
            if (!Meet(run, k)) return Finish(here, DeathAt(k), k);
            // Looked at every few ticks: a hopeless path found a little later costs a few steps,
            // looking every tick costs more.
            if (!_stopHopeless || k % StrikeEvery != 0) continue;
            if (Hopeless(Ceiling(run, k), fewest)) return Finish(here, Lost);
        }
        if (k == Horizon) return FinishAlive(here, run);

        // Plans that cannot win any more leave before the paths part.
        if (_stopHopeless) {
            const double ceiling = Ceiling(run, k);
            for (Entry& e : here)
                if (Hopeless(ceiling, _plans[e.plan].count)) {
                    _scores[e.plan] = Lost;
                    e.plan = Gone;
                }
            std::erase_if(here, [](const Entry& e) { return e.plan == Gone; });
            if (here.empty()) return;
        }

        const int pressTick = k + 1;
        Body plain = run.body;
        Step(plain, Action::None);
        for (Action action : {Action::Jump, Action::Turn}) {
            Body pressed = run.body;
            Step(pressed, action);
            const bool changes = !(pressed == plain);
            std::vector<Entry>& branch = _entries[depth + 1];
            branch.clear();
            for (Entry& e : here) {
                if (e.plan == Gone) continue;
                const Plan& plan = _plans[e.plan];
                if (static_cast<int>(e.next) >= plan.count) continue;
                const Plan::Press& press = plan.presses[e.next];
                if (press.at + 1 != pressTick || press.action != action) continue;
                ++e.next;
                if (changes) {
                    branch.push_back(e);
                    e.plan = Gone;
                }
            }
            if (branch.empty()) continue;
            Run turned = run;
            turned.body = pressed;
            if (!Meet(turned, pressTick))
                Finish(branch, DeathAt(pressTick), pressTick);
            else
                Walk(turned, pressTick, depth + 1);
        }
        std::erase_if(here, [](const Entry& e) { return e.plan == Gone; });
        run.body = plain;
        k = pressTick;
        if (!Meet(run, k)) return Finish(here, DeathAt(k), k);
    }
}

void AutoplayPlanner::WalkPlans(const Body& start, std::size_t from, std::size_t to, bool stopHopeless) {
    _stopHopeless = stopHopeless;
    if (!_pickupsFit) {
        for (std::size_t i = from; i < to; ++i) _scores[i] = PlainScore(start, _plans[i]);
    } else {
        std::vector<Entry>& root = _entries[0];
        root.clear();
        for (std::size_t i = from; i < to; ++i) {
            // A plan that begins as one that died before its last press dies with it.
            const Plan& plan = _plans[i];
            const int died = i >= _simplePlans ? _deathTick[_beginsAs[i]] : 0;
            if (died > 0 && died < plan.presses[static_cast<std::size_t>(plan.count - 1)].at + 1) {
                _scores[i] = DeathAt(died);
                _deathTick[i] = died;
                _best = std::max(_best, _scores[i]);
                continue;
            }
            root.push_back({static_cast<std::uint32_t>(i), 0});
        }
        Run run;
        run.body = start;
        run.within = _allRewards;
        run.minGap = std::numeric_limits<float>::max();
        Walk(run, 0, 0);
    }
}

const std::vector<double>& AutoplayPlanner::WalkScores(const Body& start, std::size_t from, std::size_t to) {
    _best = -std::numeric_limits<double>::max();
    std::fill(_deathTick.begin(), _deathTick.end(), 0);
    WalkPlans(start, from, to, false);
    return _scores;
}

Action AutoplayPlanner::Choose(const Body& start) {
    // The plan of no press first: its score is the bar every other path must stay above.
    std::fill(_deathTick.begin(), _deathTick.end(), 0);
    _scores[0] = _pickupsFit ? NoPressScore(start) : PlainScore(start, _plans[0]);
    _best = _scores[0];
    WalkPlans(start, 1, _simplePlans, true);
    Action best = Action::None;
    double bestScore = -std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < _plans.size(); ++i) {
        if (i == _simplePlans) {
            if (bestScore > LivingScore) break;
            WalkPlans(start, _simplePlans, _plans.size(), true);
        }
        if (_scores[i] > bestScore) {
            bestScore = _scores[i];
            best = _plans[i].First();
        }
    }
    return best;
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
    _movers.clear();
    const float dt = _motion.dt;
    const std::int64_t slideTicks = TicksFor(LateralSpawner::SPAWN_TIME);
    const std::int64_t releaseAge = slideTicks + TicksFor(LateralSpawner::SPAWN_PAUSE);
    for (const AutoplayStage::Tracked& t : stage.tracked) {
        engine::Collider2D* collider = t.collider.Get();
        if (!collider) continue;
        engine::SceneObject& object = collider->Object();
        if (!object.ActiveInHierarchy()) continue;
        Mover& m = _movers.emplace_back();
        m.obstacle = t.obstacle;
        if (!m.obstacle) {
            if (!t.collectible) {
                _movers.pop_back();
                continue;
            }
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
        const bool inPlay = collider->Enabled();
        if (inPlay) {
            const Vec2 v = t.body ? t.body->Velocity() : Vec2{};
            for (int k = 0; k <= Horizon; ++k) {
                m.at[static_cast<std::size_t>(k)] = p + v * (dt * static_cast<float>(k));
                m.live[static_cast<std::size_t>(k)] = true;
            }
        } else if (t.spawner && t.spawner->IsSpawning()) {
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
        } else {
            _movers.pop_back();  // collected, leaving, or still coming up out of the platform
        }
    }
}

}  // namespace murk
