// The bot's look-ahead. Each tick it runs a copy of the character's motion for every plan of a
// few presses (now or not, then one or two more at a few later moments) against where the
// spawned objects will be, and keeps the plan that stays alive longest, then picks up most,
// then keeps the most room. Only the plan's first press is made; the next tick plans again.
//
// Plans share their beginnings (every plan that presses later runs as the plan that has not
// pressed yet until then), so the plans ride together on paths: the shared part of the motion
// runs once, and a plan goes on along a path of its own where its press changes the
// character's motion (a press that changes nothing, a jump while in the air, makes no path).
// All paths step the same ticks at once, several to an instruction (AutoplayPaths,
// AutoplayTick), a span of ticks at a time: from a tick with presses to the next moment the
// walk must step in (presses, a look at the ceilings, parking); a path that dies in a span
// keeps its tick, and the pickups it touched are taken at the span's end. Where the objects
// will be is worked out once per tick, into one flat list per tick of the look-ahead.
//
// The plan of no press is scored first, a ghost at a time over every tick (where the box goes
// does not depend on what it meets), from the objects' tracks; the tick lists are filled only
// for a decision that walks. Its way is kept: the next decision mostly starts where it was
// after its first tick, and then steps only the new last tick. A path is given up as soon as the most it could still score (what
// it has, plus every pickup still in reach, less the room it has already given up and its
// presses) falls below the best score found, since no plan on it can win; while every plan
// scored so far died, none can fall below, and no ceiling is worked out.
// When that ceiling rules out every plan that presses now before anything moves, the choice
// is no press without a walk. Plans whose first press does nothing now are the plans without
// it pressed once more, never ahead of them, and are not walked. The three-press plans are
// walked only when every shorter plan died, and each starts where the walk of the shorter
// plans had the plan it begins as, the tick before its last press (it was parked there): only
// its own last stretch is walked. And a walk ends as soon as the choice is made whatever the
// plans still walked come to: when they all begin with the same press as the plan that leads,
// or, in the last walk, as every plan that ended has died and they have not.
//
// Every plan that may win gets exactly the score that running it alone gives (PlainScore), so
// the choice is the one the plain plan-by-plan loop makes (PlainChoose; the tests hold the two
// together, and bench/planner_bench times them on the real game), only cheaper.
#pragma once

#include "engine/core/Math.h"
#include "game/autoplay/AutoplayPaths.h"
#include "game/autoplay/AutoplayTick.h"
#include "game/autoplay/ColliderShape.h"
#include "game/autoplay/StageBox.h"

#include <array>
#include <cstdint>
#include <optional>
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
    // The character's motion a tick on, with this press, as the look-ahead steps it.
    Body After(Body b, Action action) const;
    // The same choice, made plan by plan, each run alone from the start.
    Action PlainChoose(const Body& start) const;
    // One plan's score, run alone; and every plan's score from the walks Choose makes, without
    // giving up hopeless paths or stopping once the choice is made.
    double PlainScore(const Body& start, const Plan& plan) const;
    // Whether any plan is still being walked: never so between two decisions.
    bool Walking() const { return _walkingFirst[0] + _walkingFirst[1] + _walkingFirst[2] != 0; }
    const std::vector<double>& WalkScores(const Body& start);

private:
    // A press of a plan, at the tick whose step makes it.
    struct ScheduledPress {
        std::uint16_t plan;
        Action action;
    };

    // The walk runs these a few hundred thousand times a second: they are inlined into it.
    [[gnu::always_inline]] inline StageBox CharacterBox(const Body& b) const;
    [[gnu::always_inline]] inline bool Step(Body& b, Action action) const;  // whether the press did anything
    // The part of a step that meets the walls (after the move, before the press); whether the
    // character is in one.
    [[gnu::always_inline]] inline bool MeetWalls(Body& b) const;
    void Foresee(AutoplayStage& stage, std::int64_t now);
    void PrepareTicks();
    void FillLists();  // the tick lists below, for this decision's movers
    void PrepareWallFree();
    void PrepareReach();  // _pickupReach, for this decision's movers
    // The plan of no press's score, as the walk's path of no press gets it (pickups must fit);
    // it sets the bar before the walk.
    double NoPressScore(const Body& start);
    // The way of the plan of no press from this start, into _way.
    void FollowNoPress(const Body& start);
    static bool SameStart(const Body& a, const Body& b);  // to the bit
    void WalkPlans(const Body& start, std::size_t from, std::size_t to, bool stopHopeless);
    // The steps of the walk, each over every path at once: the presses of tick k (true when a
    // plan given up leaves a path empty); the ticks of a span, first..last, with the step of
    // no press of the paths [0, stepped) at the first and the contacts (true when a path
    // died); the pickups the paths touched (the span's touches, and past the first 32 of a
    // list those of tick k); giving up hopeless paths after tick k (true when one was); and
    // taking out the paths done with, scoring their plans.
    bool Press(int k, std::size_t from, std::size_t to);
    bool Press(ScheduledPress press, int k);  // one plan's, still walked
    bool StepAndMeet(int first, int last, std::size_t stepped);
    void TakePickups(std::size_t touches, int k);
    bool GiveUpHopeless(int k);
    void Sweep();
    // The walk of the shorter plans parking the three-press plans after tick k, and the walk
    // of those taking them up again at the tick of their last press.
    void Park(int k);
    void Unpark(int k);
    // A plan's score, and the best so far and its leader with it; a plan leaving the walk
    // with its score (Lost: given up); and whether, after tick k, the choice is made whatever
    // the plans still walked come to.
    void Scored(std::size_t plan, double score);
    void Leave(std::size_t plan, double score);
    bool Decided(int k, bool lastWalk) const;
    std::size_t NewPath(const Body& body);
    // A path made by a press: the path at `at` of `from` (this walk's or a parked one), with
    // the motion the press gave it and no plans on it yet.
    std::size_t Branch(const AutoplayPaths& from, std::size_t at, const Body& pressed);
    void ClearPaths();  // no paths, and no names given yet
    // Gives the path at this index a new name, which it keeps when the sweep moves it.
    void Identify(std::size_t path);
    // A plan getting on and off the path of this name.
    void Link(std::size_t plan, std::uint16_t path);
    void Unlink(std::size_t plan, std::uint16_t path);
    Body PathBody(std::size_t path) const;
    static Body PathBody(const AutoplayPaths& paths, std::size_t path);
    void SetPathBody(std::size_t path, const Body& body);
    // The most a path alive after tick k can still score, before the cost of its presses.
    // Counts the pickups this path has not taken and can still run to; strikes off the rest.
    double Ceiling(std::size_t path, int k);
    bool Hopeless(double ceiling, int presses) const;
    // Whether the best score so far could make a path alive hopeless at all.
    bool BarCanPrune() const;

    Motion _motion;
    std::vector<Mover> _movers;
    mutable std::vector<char> _taken;  // per mover, during one plan's plain run
    std::vector<Plan> _plans;
    std::size_t _simplePlans = 0;
    // Per three-press plan, the two-press plan it begins as; per plan, the tick it died at in
    // this tick's walk (0: it did not die).
    std::vector<std::uint32_t> _beginsAs;
    std::vector<int> _deathTick;

    // Where the objects are at each tick of the look-ahead, flat: every tick lists every
    // mover of a kind, so tick k's obstacles are _obstacles[k * n .. (k + 1) * n) for the n
    // obstacle movers, and its pickups likewise.
    std::vector<TickBox> _obstacles;
    std::uint32_t _obstacleMovers = 0;
    std::vector<TickBox> _pickups;
    std::uint32_t _pickupMovers = 0;
    bool _listsReady = false;
    bool _pickupsFit = true;            // at most 64 pickups: one bit each
    std::uint64_t _allPickups = 0;      // one bit per pickup
    std::vector<float> _pickupRewards;  // per pickup bit, its mover's reward
    double _allRewards = 0;             // the rewards of every pickup
    // Per pickup bit, two rows with one entry for each tick k at which paths look for pickups
    // gone out of reach (every StrikeEvery): the lowest and the highest x that the character's
    // box can still meet it from, less and plus reach * k.
    std::vector<float> _pickupReach;
    bool _reachReady = false;
    std::size_t _wallCount = 0;  // the walls the motion tracks contact with
    // While the box's centre is strictly between these and it touched no wall the tick before,
    // it cannot touch one: the walls' contacts are only worked out outside.
    float _wallFreeLow = 0, _wallFreeHigh = 0;
    float _reachPerTick = 0;  // how far the character's box can move in a tick, at most
    // The box's offset from the character facing left and right (the offset times -1 and 1).
    std::array<float, 2> _offsetX{};
    // The way of the plan of no press, kept from one decision to the next: where the box is
    // after each tick, and the motion after the first tick and after the last, for the motion
    // of the key.
    struct WayKey {  // all that a step of no press reads but the body (no padding: compared whole)
        float dt, groundSpeed, airSpeed, gravity;
        ColliderShape shape;
        std::uint32_t wallsTurn, wallCount;
        std::array<StageBox, 8> walls;
    };
    WayKey KeyOfWay() const;
    struct NoPressWay {
        std::array<float, Horizon + 1> across{}, up{};
        Body next, last;
        WayKey key{};
        bool known = false;
    };
    NoPressWay _way;
    AutoplayTick _tick;                 // what a span of the walk reads: the motion's part, then the lists
    std::vector<PickupTouch> _touches;  // a span's, MostPickups for each path at most

    // Every plan's presses by the tick whose step makes them, tick k's at
    // presses[start[k] .. start[k + 1]): the plans of one or two presses, then the others.
    struct Schedule {
        std::vector<ScheduledPress> presses;
        std::vector<std::uint32_t> start;
    };
    std::array<Schedule, 2> _schedules;
    // The walk: its paths, and the plans riding on each. A path has a name for the walk, as
    // its index changes when the sweep moves it; per name, its index and the first of its
    // riders, and per plan, the path it rides on and the riders before and after it there.
    static constexpr std::int16_t NoRider = -1;
    AutoplayPaths _paths;
    std::array<std::uint16_t, AutoplayPaths::Capacity> _idAt{};
    std::vector<std::uint16_t> _indexOf;
    std::vector<std::int16_t> _firstRider;
    std::size_t _pathsMade = 0;
    std::vector<std::uint16_t> _pathOf;
    std::vector<std::int16_t> _nextRider, _previousRider;
    std::vector<std::uint8_t> _walking;
    std::vector<std::uint8_t> _firstOf;  // per plan, its first press (an Action)
    std::array<int, 3> _walkingFirst{};  // the plans still walked, by their first press
    std::array<bool, 3> _outplayed{};    // first presses that do nothing now: not walked
    std::size_t _leader = 0;             // the first plan of those with the best score
    std::optional<Action> _decision;     // the choice, when a walk made it before its end
    // Per path, at a tick of presses: the path its plans pressing each way go on (-1: they
    // stay, the press changes nothing; -2: not worked out yet) and its ceiling, both good only
    // when its stamp is this tick's (the count of ticks of presses so far).
    std::vector<std::array<std::int32_t, 2>> _pressedPath;
    std::vector<double> _pressCeiling;
    std::vector<std::uint32_t> _pressStamp;
    std::uint32_t _pressTick = 0;

    // Per three-press plan, where the walk of the shorter plans had it after the tick before
    // its last press: kept as a path in a slot per shorter plan and tick (the plans that
    // differ only in their last press share one). _parks lists the slots to fill after each
    // tick, and _unparks the plans to take up at each tick, both by tick as a schedule is.
    struct ParkAt {
        std::uint16_t plan;  // the shorter plan
        std::uint16_t slot;
    };
    AutoplayPaths _parked;
    std::vector<ParkAt> _parks;
    std::vector<std::uint32_t> _parkStart;
    std::vector<std::uint16_t> _unparks;
    std::vector<std::uint32_t> _unparkStart;
    std::vector<std::uint16_t> _parkedSlot;
    // Per kind of walk, the last tick of the span that starts at each tick (see the
    // constructor): the walk of the plans of one or two presses, of the others pressing from
    // the start, or of the others taken up where they were parked; whether it looks at the
    // ceilings every StrikeEvery ticks, and whether it parks.
    enum class SpanStarts { ShortPresses, LongPresses, Unparks };
    static constexpr std::size_t SpanKind(SpanStarts starts, bool strikes, bool parks) {
        return static_cast<std::size_t>(starts) * 4 + (strikes ? 1 : 0) + (parks ? 2 : 0);
    }
    using SpanEnds = std::array<std::uint8_t, Horizon + 1>;
    std::array<SpanEnds, 12> _spanEnds{};
    // Per slot, as it was filled: the slot that holds it (the first of its tick parked from the
    // same path), and the path its plans pressing each way were taken up on (as _pressedPath).
    // Per path, the slot first parked from it, good while its stamp is the tick's.
    std::vector<std::uint16_t> _parkedAs;
    std::vector<std::array<std::int32_t, 2>> _takenUpOn;
    std::vector<std::uint16_t> _parkedFrom;
    std::vector<std::uint32_t> _parkStamp;
    std::uint32_t _parkTick = 0;
    bool _parking = false;  // this decision's walk of the shorter plans parks the others
    // Per tick, the plans taken up without a path of their own that die then (linked by
    // _nextRider, as they ride nothing).
    std::array<std::int16_t, Horizon + 2> _doomed{};

    std::vector<double> _scores;
    bool _stopHopeless = false;
    double _best = 0;  // the best score of a plan walked to its end so far
};

}  // namespace murk
