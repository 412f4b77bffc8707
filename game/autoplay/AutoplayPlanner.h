// The bot's look-ahead. Each tick it runs a copy of the character's motion for every plan of a
// few presses (now or not, then one or two more at a few later moments) against where the
// spawned objects will be, and keeps the plan that stays alive longest, then picks up most,
// then keeps the most room. Only the plan's first press is made; the next tick plans again.
//
// Plans share their beginnings (every plan that presses later runs as the plan that has not
// pressed yet until then), so the plans are walked together as a tree: the shared part of the
// motion runs once and a plan branches off where its press changes the character's motion. A
// press that changes nothing (a jump while in the air) does not branch at all. Where the
// objects will be is worked out once per tick, into one flat list per tick of the look-ahead.
// The plan of no press is scored first; a path of the walk stops as soon as the most it could
// still score (what it has, plus every pickup still to come, less the room it has already
// given up and its presses) falls below the best score found, since no plan on it can win.
// Every plan that may win gets exactly the score that running it alone gives (PlainScore), so
// the choice is the one the plain plan-by-plan loop makes (PlainChoose; the tests hold the two
// together), only cheaper.
#pragma once

#include "engine/core/Math.h"
#include "game/autoplay/ColliderShape.h"
#include "game/autoplay/StageBox.h"

#include <array>
#include <cstdint>
#include <vector>

namespace murk {

struct AutoplayStage;

class AutoplayPlanner {
public:
    enum class Action { None, Jump, Turn };

    // The look-ahead, in ticks (two seconds and a little).
    static constexpr int Horizon = 132;

    // The character's motion, as the movement components run it.
    struct Body {
        float x = 0, y = 0, vy = 0;
        int dir = 0;  // -1, 0, +1
        bool jumping = false;
        int waitTicks = 0;  // ticks left of the held take-off speed
        float landing = 0;
        std::array<bool, 8> inWall{};
        bool operator==(const Body&) const = default;
    };

    // A spawned object over the look-ahead.
    struct Mover {
        bool obstacle = false;
        float reward = 0;
        float hx = 0, hy = 0;
        float offX = 0, offY = 0;
        // Position and whether it takes part in contacts, after each tick of the look-ahead.
        std::array<engine::Vec2, Horizon + 1> at{};
        std::array<bool, Horizon + 1> live{};
    };

    // Presses at ticks of the look-ahead (0: now).
    struct Plan {
        struct Press {
            int at;
            Action action;
        };
        std::array<Press, 3> presses{};
        int count = 0;
        Action First() const { return count > 0 && presses[0].at == 0 ? presses[0].action : Action::None; }
    };

    // The character's constants, read from its components each tick (a designer may tune them).
    struct Motion {
        float dt = 1.0f / 60.0f;
        float groundSpeed = 0, airSpeed = 0;
        float jumpSpeed = 0, gravity = 0;
        int heldTicks = 0;
        ColliderShape shape;
        bool wallsTurn = true;
        std::vector<StageBox> walls;
    };

    AutoplayPlanner();

    // What to press now.
    Action Choose(AutoplayStage& stage, std::int64_t now);
    // The first half of that: reads the character and the objects off the stage and returns
    // where the character starts; Choose(start) then decides (benchmarks time the two apart).
    Body Prepare(AutoplayStage& stage, std::int64_t now);

    // The situation of one tick, set directly (tests and benchmarks): the character's motion
    // and the objects; then Choose(start) decides as Choose(stage, now) does.
    void Set(const Motion& motion, std::vector<Mover> movers);
    Action Choose(const Body& start);

    const std::vector<Plan>& Plans() const { return _plans; }
    // Plans before this index have one or two presses; the later ones are tried only when none
    // of those lives.
    std::size_t SimplePlans() const { return _simplePlans; }
    // The same choice, made plan by plan, each run alone from the start.
    Action PlainChoose(const Body& start) const;
    // One plan's score, run alone; and every plan's score from the walk, without stopping
    // hopeless paths, for the plans [from, to) (the others are left as they were).
    double PlainScore(const Body& start, const Plan& plan) const;
    const std::vector<double>& WalkScores(const Body& start, std::size_t from, std::size_t to);

private:
    // One path of the walk: the motion so far and what it has met.
    struct Run {
        Body body;
        std::uint64_t taken = 0;       // per pickup of the tick lists, whether this path has it
        std::uint64_t outOfReach = 0;  // pickups this path can no longer meet
        double reward = 0;
        double within = 0;  // the rewards of the pickups not taken and not out of reach
        float minGap = 0;
    };
    // A plan on a path, by its index and the next of its presses to come.
    struct Entry {
        std::uint32_t plan;
        std::uint32_t next;
    };
    struct TickBox {
        StageBox box;
        std::uint32_t pickup;  // the pickup's bit (pickups only)
        float reward;          // the pickup's reward for this tick (pickups only)
    };

    // The walk runs these a few hundred thousand times a second: they are inlined into it.
    [[gnu::always_inline]] inline StageBox CharacterBox(const Body& b) const;
    [[gnu::always_inline]] inline void Step(Body& b, Action action) const;
    void Foresee(AutoplayStage& stage, std::int64_t now);
    void PrepareTicks();
    [[gnu::always_inline]] inline bool Meet(Run& run, int k) const;  // false: the path dies at tick k
    // The plan of no press's score, as the walk's path of no press gets it (pickups must fit).
    double NoPressScore(const Body& start) const;
    int NextPressTick(const std::vector<Entry>& entries) const;
    void Walk(Run run, int k, std::size_t depth);
    void WalkPlans(const Body& start, std::size_t from, std::size_t to, bool stopHopeless);
    void Finish(const std::vector<Entry>& entries, double score, int deathTick = 0);
    void FinishAlive(const std::vector<Entry>& entries, const Run& run);
    // The most a path alive after tick k can still score, before the cost of its presses.
    // Counts the pickups this path has not taken and can still run to; strikes off the rest.
    double Ceiling(Run& run, int k) const;
    bool Hopeless(double ceiling, int presses) const;
    int FewestPresses(const std::vector<Entry>& entries) const;

    Motion _motion;
    std::vector<Mover> _movers;
    mutable std::vector<char> _taken;  // per mover, during one plan's plain run
    std::vector<Plan> _plans;
    std::size_t _simplePlans = 0;
    // Per three-press plan, the two-press plan it begins as; per plan, the tick it died at in
    // this tick's walk (0: it did not die).
    std::vector<std::uint32_t> _beginsAs;
    std::vector<int> _deathTick;

    // Where the objects are at each tick of the look-ahead, flat: tick k's obstacles are
    // _obstacles[_obstacleStart[k] .. _obstacleStart[k + 1]), and its pickups likewise.
    std::vector<StageBox> _obstacles;
    std::vector<std::uint32_t> _obstacleStart;
    std::vector<TickBox> _pickups;
    std::vector<std::uint32_t> _pickupStart;
    bool _pickupsFit = true;                   // at most 64 pickups: one bit each
    std::uint64_t _allPickups = 0;             // one bit per pickup
    std::vector<std::uint32_t> _pickupMovers;  // per pickup bit, its mover
    double _allRewards = 0;                    // the rewards of every pickup
    // Per pickup bit, two rows of Horizon + 2: for each tick k, the lowest and the highest
    // x that the character's box can still meet it from, less and plus reach * k.
    std::vector<float> _pickupReach;
    std::size_t _wallCount = 0;  // the walls the motion tracks contact with
    float _reachPerTick = 0;     // how far the character's box can move in a tick, at most
    // The box's offset from the character facing left and right (the offset times -1 and 1).
    std::array<float, 2> _offsetX{};

    // The walk's plans per depth of the tree, kept between ticks so walking allocates nothing.
    std::vector<std::vector<Entry>> _entries;

    std::vector<double> _scores;
    bool _stopHopeless = false;
    double _best = 0;  // the best score of a plan walked to its end so far
};

}  // namespace murk
