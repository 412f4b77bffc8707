// The autoplay players: what they see of the stage, the bot's look-ahead, the random presser,
// and the taps that carry them from one game to the next.
#include "game/autoplay/AutoplayBot.h"

#include "engine/core/PortableMath.h"
#include "engine/core/Log.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Time.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/character/MainCharacterBehaviour.h"
#include "game/elements/CollectibleType.h"
#include "game/elements/ICollectible.h"
#include "game/elements/spawning/LateralSpawner.h"
#include "game/elements/spawning/SpawningSystem.h"
#include "game/movement/JumpMovement.h"
#include "game/movement/LateralMovement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace murk {

namespace {

using engine::Vec2;

constexpr const char* WallTag = "Wall";
constexpr const char* CollectibleTag = "Collectible";
constexpr const char* ObstacleTag = "Obstacle";

// A button is tapped once it has been on screen this long (its panel's tween has opened it),
// and taps are this far apart, so the panel it opens or closes has answered before the next.
constexpr double ButtonSettleSeconds = 0.5;
constexpr double TapSpacingSeconds = 0.6;
// Objects the bot did not find are looked for again this often, not every tick: the
// character and the waves rarely, the buttons (some are made when their screen opens) often.
constexpr std::int64_t SearchEveryTicks = 30;
constexpr std::int64_t ButtonSearchEveryTicks = 5;

// The look-ahead, in ticks (two seconds and a little); the moments at which a plan's second
// press may come, and how long after it a third one.
constexpr int Horizon = 132;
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

// The random presser: a press every so often, held for a short while.
constexpr double RandomMeanGapSeconds = 0.7;
constexpr double RandomMinHoldSeconds = 0.05;
constexpr double RandomMaxHoldSeconds = 0.5;

std::int64_t TicksFor(double seconds) {
    return static_cast<std::int64_t>(std::ceil(seconds / engine::Time::FrameTime() - 1e-3));
}

struct Box {
    float cx = 0, cy = 0, hx = 0, hy = 0;
};

bool Overlap(const Box& a, const Box& b) {
    return std::fabs(a.cx - b.cx) < a.hx + b.hx && std::fabs(a.cy - b.cy) < a.hy + b.hy;
}

// How far apart two boxes are along the axis that separates them most (negative: overlapping).
float Gap(const Box& a, const Box& b) {
    return std::max(std::fabs(a.cx - b.cx) - (a.hx + b.hx), std::fabs(a.cy - b.cy) - (a.hy + b.hy));
}

// A collider's half extents and offset in world units, as the physics fits it (sizes take the
// scale's magnitude, the offset its sign).
struct Shape {
    Vec2 half{};
    Vec2 offset{};
};

Shape ShapeOf(const engine::Collider2D& collider) {
    const engine::Vec3 scale = collider.GetTransform().LossyScale();
    Shape shape;
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) {
        shape.half = {std::fabs(box->size.x * scale.x) * 0.5f, std::fabs(box->size.y * scale.y) * 0.5f};
    } else if (const auto* circle = dynamic_cast<const engine::CircleCollider*>(&collider)) {
        const float r = std::fabs(circle->radius) * std::max(std::fabs(scale.x), std::fabs(scale.y));
        shape.half = {r, r};
    }
    shape.offset = {collider.offset.x * scale.x, collider.offset.y * scale.y};
    return shape;
}

Box BoxOf(const engine::Collider2D& collider) {
    const Shape shape = ShapeOf(collider);
    const engine::Vec3 p = collider.GetTransform().Position();
    return {p.x + shape.offset.x, p.y + shape.offset.y, shape.half.x, shape.half.y};
}

engine::SceneObject* FindByName(const std::vector<engine::SceneObject*>& objects, std::string_view name) {
    engine::SceneObject* inactive = nullptr;
    for (engine::SceneObject* object : objects) {
        if (object->IsDestroyed()) continue;
        if (object->Name() == name) {
            if (object->ActiveInHierarchy()) return object;
            if (!inactive) inactive = object;
        }
        if (engine::SceneObject* found = FindByName(object->Children(), name)) {
            if (found->ActiveInHierarchy()) return found;
            if (!inactive) inactive = found;
        }
    }
    return inactive;
}

void FindWalls(const std::vector<engine::SceneObject*>& objects, std::vector<Box>& walls) {
    for (engine::SceneObject* object : objects) {
        if (object->IsDestroyed()) continue;
        if (object->CompareTag(WallTag)) {
            if (const auto* collider = object->GetComponent<engine::Collider2D>()) walls.push_back(BoxOf(*collider));
        }
        FindWalls(object->Children(), walls);
    }
}

bool ScreenPointOf(const engine::SceneObject& object, Vec2& point) {
    if (const auto* rect = object.GetComponent<engine::UIRect>()) {
        point = rect->ScreenRect().Center();
        return true;
    }
    if (const engine::Camera* camera = engine::Camera::Main()) {
        point = camera->WorldToScreen(object.GetTransform().Position().XY());
        return true;
    }
    return false;
}

}  // namespace

std::optional<AutoplayKind> ParseAutoplayKind(std::string_view text) {
    if (text == "bot") return AutoplayKind::Bot;
    if (text == "random") return AutoplayKind::RandomPresser;
    return std::nullopt;
}

// What the players see: the character, the walls, the spawned objects (with when each was
// first seen, which tells how far a side entry has come) and the buttons.
struct AutoplayBot::Stage {
    explicit Stage(engine::Scene& s) : scene(s) {}

    engine::Scene& scene;

    engine::WeakRef<MainCharacterBehaviour> character;
    LateralMovement* movement = nullptr;
    JumpMovement* jump = nullptr;
    engine::Body2D* body = nullptr;
    engine::Collider2D* collider = nullptr;
    std::int64_t nextCharacterSearch = 0;
    bool wasJumping = false;
    std::int64_t jumpStartTick = -1;

    std::vector<Box> walls;
    bool wallsFound = false;

    engine::WeakRef<SpawningSystem> spawning;
    std::int64_t nextSpawningSearch = 0;

    struct Tracked {
        engine::WeakRef<engine::Collider2D> collider;
        std::int64_t firstSeenTick = 0;
        float lastX = 0;
        float slidePerTick = 0;  // how fast its side entry slides, as seen
    };
    std::vector<Tracked> tracked;

    struct ButtonSeen {
        std::string name;
        engine::WeakRef<engine::Button> button;
        std::int64_t nextSearch = 0;
        std::int64_t visibleSince = -1;
    };
    std::vector<ButtonSeen> buttons;

    MainCharacterBehaviour* Character() { return character.Get(); }

    // Alive and running: a game is on and the halves steer.
    bool InPlay() {
        MainCharacterBehaviour* c = Character();
        return c && !c->IsDead() && movement->CurrentDirection() != Direction::None;
    }

    void Refresh(std::int64_t now) {
        if (!character && now >= nextCharacterSearch) {
            nextCharacterSearch = now + SearchEveryTicks;
            scene.ForEachComponent([&](engine::Component& component) {
                if (character) return;
                if (auto* found = dynamic_cast<MainCharacterBehaviour*>(&component)) {
                    character = engine::WeakRef<MainCharacterBehaviour>(found);
                    movement = found->GetComponent<LateralMovement>();
                    jump = found->GetComponent<JumpMovement>();
                    body = found->GetComponent<engine::Body2D>();
                    collider = found->GetComponent<engine::Collider2D>();
                    if (!movement || !jump || !body || !collider) character.Reset();
                }
            });
        }
        if (!wallsFound) {
            FindWalls(scene.Roots(), walls);
            wallsFound = true;
        }
        if (!spawning && now >= nextSpawningSearch) {
            nextSpawningSearch = now + SearchEveryTicks;
            scene.ForEachComponent([&](engine::Component& component) {
                if (auto* found = dynamic_cast<SpawningSystem*>(&component); found && !spawning)
                    spawning = engine::WeakRef<SpawningSystem>(found);
            });
        }

        if (Character()) {
            const bool jumping = jump->IsJumping();
            // Seen one tick late: the jump began in the tick that has just run.
            if (jumping && !wasJumping) jumpStartTick = now;
            wasJumping = jumping;
        }

        TrackSpawned(now);
    }

    void TrackSpawned(std::int64_t now) {
        std::erase_if(tracked, [](const Tracked& t) { return !t.collider; });
        SpawningSystem* system = spawning.Get();
        if (!system || !system->spawnedElementsContainer) return;
        for (engine::SceneObject* child : system->spawnedElementsContainer->Children()) {
            if (child->IsDestroyed()) continue;
            if (!child->CompareTag(CollectibleTag) && !child->CompareTag(ObstacleTag)) continue;
            auto* childCollider = child->GetComponent<engine::Collider2D>();
            if (!childCollider) continue;
            const float x = child->GetTransform().Position().x;
            auto it = std::find_if(tracked.begin(), tracked.end(),
                                   [&](const Tracked& t) { return t.collider.Get() == childCollider; });
            if (it == tracked.end()) {
                tracked.push_back({engine::WeakRef<engine::Collider2D>(childCollider), now, x, 0.0f});
                continue;
            }
            if (x != it->lastX) it->slidePerTick = x - it->lastX;
            it->lastX = x;
        }
    }

    // The button by name when it is on screen and can be pressed; also notes since when.
    // Names are views: this runs every tick between games and must not allocate.
    engine::Button* Visible(std::string_view name, std::int64_t now, bool& settled) {
        auto it = std::find_if(buttons.begin(), buttons.end(), [&](const ButtonSeen& b) { return b.name == name; });
        if (it == buttons.end()) it = buttons.insert(buttons.end(), ButtonSeen{std::string(name), {}, 0, -1});
        if (!it->button && now >= it->nextSearch) {
            it->nextSearch = now + ButtonSearchEveryTicks;
            if (engine::SceneObject* object = FindByName(scene.Roots(), name))
                if (auto* button = object->GetComponent<engine::Button>())
                    it->button = engine::WeakRef<engine::Button>(button);
        }
        engine::Button* button = it->button.Get();
        if (!button || !button->IsActiveAndEnabled()) {
            it->visibleSince = -1;
            settled = false;
            return nullptr;
        }
        if (it->visibleSince < 0) it->visibleSince = now;
        settled = now - it->visibleSince >= TicksFor(ButtonSettleSeconds);
        return button;
    }
};

// The bot's look-ahead. Each tick it runs a copy of the character's motion for every plan of
// a few presses (now or not, then one or two more at a few later moments) against where the
// spawned objects will be, and keeps the plan that stays alive longest, then picks up most,
// then keeps the most room. Only the plan's first press is made; the next tick plans again.
struct AutoplayBot::Planner {
    enum class Action { None, Jump, Turn };

    // The character's motion, as the movement components run it.
    struct Body {
        float x = 0, y = 0, vy = 0;
        int dir = 0;  // -1, 0, +1
        bool jumping = false;
        int waitTicks = 0;  // ticks left of the held take-off speed
        float landing = 0;
        std::array<bool, 8> inWall{};
    };

    struct Mover {
        bool obstacle = false;
        float reward = 0;
        float hx = 0, hy = 0;
        float offX = 0, offY = 0;
        // Position and whether it takes part in contacts, after each tick of the look-ahead.
        std::array<Vec2, Horizon + 1> at{};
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

    // Character constants, read from its components each tick (a designer may tune them).
    float dt = 1.0f / 60.0f;
    float groundSpeed = 0, airSpeed = 0;
    float jumpSpeed = 0, gravity = 0;
    int heldTicks = 0;
    Shape shape;
    bool wallsTurn = true;
    std::vector<Box> walls;

    std::vector<Mover> movers;
    mutable std::vector<char> taken;  // per mover, during one plan's run
    std::vector<Plan> plans;
    std::size_t simplePlans = 0;

    Planner() {
        // The plans of one or two presses first; the three-press plans are tried only when
        // none of those lives (most ticks need no more, and they cost three times as much).
        const auto add = [this](std::initializer_list<Plan::Press> presses) {
            Plan plan;
            for (const Plan::Press& p : presses) plan.presses[static_cast<std::size_t>(plan.count++)] = p;
            plans.push_back(plan);
        };
        constexpr std::array<Action, 2> Presses{Action::Jump, Action::Turn};
        add({});
        for (Action first : Presses) add({{0, first}});
        for (Action second : Presses)
            for (int at : SecondPressAt) {
                add({{at, second}});
                for (Action first : Presses) add({{0, first}, {at, second}});
            }
        simplePlans = plans.size();
        for (Action second : Presses)
            for (int at : SecondPressAt)
                for (Action third : Presses)
                    for (int after : ThirdPressAfter) {
                        add({{at, second}, {at + after, third}});
                        for (Action first : Presses) add({{0, first}, {at, second}, {at + after, third}});
                    }
    }

    Box CharacterBox(const Body& b) const {
        return {b.x + shape.offset.x * static_cast<float>(b.dir < 0 ? -1 : 1), b.y + shape.offset.y, shape.half.x,
                shape.half.y};
    }

    // One tick: physics moves it and delivers wall contacts, then the press of this tick (the
    // input is read in the tick's frame step, after physics), then the jump routine.
    void Step(Body& b, Action action) const {
        const float speed = b.jumping ? airSpeed : groundSpeed;
        b.x += static_cast<float>(b.dir) * speed * dt;
        b.y += b.vy * dt;
        bool intoWall = false;
        for (std::size_t w = 0; w < walls.size() && w < b.inWall.size(); ++w) {
            const bool now = Overlap(CharacterBox(b), walls[w]);
            if (now && !b.inWall[w] && wallsTurn) {
                bool alreadyIn = false;
                for (std::size_t o = 0; o < walls.size() && o < b.inWall.size(); ++o) alreadyIn |= o != w && b.inWall[o];
                if (!alreadyIn) b.dir = -b.dir;
            }
            b.inWall[w] = now;
            intoWall |= now;
        }

        bool startedNow = false;
        if (action == Action::Jump && !b.jumping) {
            b.jumping = true;
            b.landing = b.y;
            b.vy = jumpSpeed;
            b.waitTicks = heldTicks;
            startedNow = true;
        } else if (action == Action::Turn && !(intoWall && wallsTurn)) {
            b.dir = -b.dir;
        }

        if (b.jumping && !startedNow) {
            if (b.waitTicks > 0) {
                --b.waitTicks;
            } else {
                b.vy += gravity * dt;
                if (!(b.vy > 0.0f || b.y > b.landing)) {
                    b.vy = 0;
                    b.y = b.landing;
                    b.jumping = false;
                }
            }
        }
    }

    double Score(const Body& start, const Plan& plan, int& actions) const {
        Body b = start;
        // Reused from plan to plan and tick to tick: planning allocates nothing once warm.
        taken.assign(movers.size(), 0);
        double reward = 0;
        float minGap = std::numeric_limits<float>::max();
        actions = 0;
        for (int k = 1; k <= Horizon; ++k) {
            Action action = Action::None;
            for (int p = 0; p < plan.count; ++p)
                if (plan.presses[static_cast<std::size_t>(p)].at + 1 == k) action = plan.presses[static_cast<std::size_t>(p)].action;
            if (action != Action::None) ++actions;
            Step(b, action);
            const Box me = CharacterBox(b);
            for (std::size_t i = 0; i < movers.size(); ++i) {
                const Mover& m = movers[i];
                if (!m.live[k] || taken[i]) continue;
                const Box them{m.at[k].x + m.offX, m.at[k].y + m.offY, m.hx, m.hy};
                if (m.obstacle) {
                    const float gap = Gap(me, them);
                    if (gap < 0.0f) return DeathScore - 10.0 * (Horizon - k);
                    minGap = std::min(minGap, gap);
                } else if (Overlap(me, them)) {
                    taken[i] = true;
                    reward += m.reward * (1.0 - 0.4 * k / Horizon);
                }
            }
        }
        const double crowding = minGap < ComfortGap ? (ComfortGap - minGap) * 3.0 : 0.0;
        return reward - crowding - 0.02 * actions;
    }

    // What to press now.
    Action Choose(Stage& stage, std::int64_t now) {
        MainCharacterBehaviour* character = stage.Character();
        dt = engine::Time::FrameTime();
        groundSpeed = std::fabs(stage.movement->movementSpeed);
        airSpeed = std::fabs(character->lateralSpeedWhileJumping);
        jumpSpeed = stage.jump->startingJumpSpeed;
        gravity = stage.jump->gravity;
        heldTicks = static_cast<int>(TicksFor(stage.jump->jumpSpeedUnchangedTime));
        shape = ShapeOf(*stage.collider);
        shape.offset.x = std::fabs(shape.offset.x) * (stage.collider->offset.x < 0 ? -1.0f : 1.0f);
        wallsTurn = stage.movement->changeDirectionOnWall;
        walls = stage.walls;

        Body start;
        const engine::Vec3 p = character->GetTransform().Position();
        start.x = p.x;
        start.y = p.y;
        start.vy = stage.body->Velocity().y;
        start.dir = stage.movement->CurrentDirection() == Direction::Left ? -1 : 1;
        start.jumping = stage.jump->IsJumping();
        start.landing = stage.jump->LandingQuote();
        if (start.jumping) {
            const std::int64_t since = stage.jumpStartTick >= 0 ? now - stage.jumpStartTick : heldTicks;
            start.waitTicks = static_cast<int>(std::max<std::int64_t>(0, heldTicks - since));
        }
        for (std::size_t w = 0; w < walls.size() && w < start.inWall.size(); ++w)
            start.inWall[w] = Overlap(CharacterBox(start), walls[w]);

        Foresee(stage, now);

        Action best = Action::None;
        double bestScore = -std::numeric_limits<double>::max();
        for (std::size_t i = 0; i < plans.size(); ++i) {
            if (i == simplePlans && bestScore > LivingScore) break;
            const Plan& plan = plans[i];
            int actions = 0;
            const double score = Score(start, plan, actions);
            if (score > bestScore) {
                bestScore = score;
                best = plan.First();
            }
        }
        return best;
    }

    // Where every spawned object will be over the look-ahead. In play, an object goes on at its
    // velocity; one still entering from a side slides on to its stop, holds, and then goes its
    // way at its movement's speed.
    void Foresee(Stage& stage, std::int64_t now) {
        movers.clear();
        const std::int64_t slideTicks = TicksFor(LateralSpawner::SPAWN_TIME);
        const std::int64_t releaseAge = slideTicks + TicksFor(LateralSpawner::SPAWN_PAUSE);
        for (const Stage::Tracked& t : stage.tracked) {
            engine::Collider2D* collider = t.collider.Get();
            if (!collider) continue;
            engine::SceneObject& object = collider->Object();
            if (!object.ActiveInHierarchy()) continue;
            Mover m;
            m.obstacle = object.CompareTag(ObstacleTag);
            if (!m.obstacle) {
                const auto* collectible = object.GetComponent<ICollectible>();
                if (!collectible) continue;
                const float weight = collectible->CollectibleType() == CollectibleType::HardCurrency ? 3.0f : 1.0f;
                m.reward = weight * static_cast<float>(std::max(1, collectible->Value()));
            }
            const Shape s = ShapeOf(*collider);
            const float grow = m.obstacle ? ObstacleMargin : -CollectibleShrink;
            m.hx = std::max(0.01f, s.half.x + grow);
            m.hy = std::max(0.01f, s.half.y + grow);
            m.offX = s.offset.x;
            m.offY = s.offset.y;
            const Vec2 p = object.GetTransform().Position().XY();
            const auto* spawner = object.GetComponent<LateralSpawner>();
            const bool inPlay = collider->Enabled();
            if (inPlay) {
                const auto* body = object.GetComponent<engine::Body2D>();
                const Vec2 v = body ? body->Velocity() : Vec2{};
                for (int k = 0; k <= Horizon; ++k) {
                    m.at[k] = p + v * (dt * static_cast<float>(k));
                    m.live[k] = true;
                }
            } else if (spawner && spawner->IsSpawning()) {
                const std::int64_t age = now - t.firstSeenTick;
                const float stopX = p.x + t.slidePerTick * static_cast<float>(std::max<std::int64_t>(0, slideTicks - age));
                const auto* lateral = object.GetComponent<LateralMovement>();
                const float speed = lateral ? std::fabs(lateral->movementSpeed) : 0.0f;
                const float sign = spawner->Direction() == Direction::Left ? -1.0f : 1.0f;
                for (int k = 0; k <= Horizon; ++k) {
                    const std::int64_t a = age + k;
                    float x = p.x;
                    if (a < slideTicks) x = p.x + t.slidePerTick * static_cast<float>(k);
                    else x = stopX;
                    if (a >= releaseAge) x += sign * speed * dt * static_cast<float>(a - releaseAge);
                    m.at[k] = {x, p.y};
                    m.live[k] = a >= releaseAge - ReleaseLeadTicks;
                }
            } else {
                continue;  // collected, leaving, or still coming up out of the platform
            }
            movers.push_back(m);
        }
    }
};

AutoplayBot::AutoplayBot(engine::Scene& scene, AutoplayKind kind, std::uint64_t seed)
    : m_kind(kind),
      m_stage(std::make_unique<Stage>(scene)),
      m_planner(std::make_unique<Planner>()),
      m_randomState(seed) {}

AutoplayBot::~AutoplayBot() = default;

double AutoplayBot::NextUniform() {
    // splitmix64: the same numbers everywhere, unlike the standard distributions.
    std::uint64_t z = (m_randomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

void AutoplayBot::Apply(engine::InputFrame& frame) {
    const std::int64_t now = engine::Time::Tick();
    if (m_tapPending) {
        frame.fingers.push_back({engine::InputFrame::FingerEvent::Kind::Up, TapFinger, m_tapPoint});
        m_tapPending = false;
    }
    for (int side = 0; side < 2; ++side)
        if (m_halves[side].down && now >= m_halves[side].releaseTick) Release(frame, side == 1);

    m_stage->Refresh(now);
    FollowTheGame();

    if (!m_stage->InPlay()) {
        TapButtons(frame);
        return;
    }
    if (m_kind == AutoplayKind::Bot)
        PlayAsBot(frame);
    else
        PlayAtRandom(frame);
}

void AutoplayBot::FollowTheGame() {
    const std::int64_t now = engine::Time::Tick();
    const bool inPlay = m_stage->InPlay();
    if (m_wasInPlay && !inPlay) {
        if (MainCharacterBehaviour* c = m_stage->Character(); c && c->IsDead()) {
            const engine::Vec3 p = c->GetTransform().Position();
            engine::Log::Info("autoplay: hit at ({:.2f}, {:.2f}){}", p.x, p.y, m_stage->jump->IsJumping() ? " in the air" : "");
        }
    }
    m_wasInPlay = inPlay;
    if (inPlay) {
        m_gameOpen = true;
        ++m_aliveTicks;
        return;
    }
    bool settled = false;
    if (m_gameOpen && m_stage->Visible(PlayButton, now, settled) && settled) {
        const double seconds = static_cast<double>(m_aliveTicks) * engine::Time::FrameTime();
        m_tally.gameSeconds.push_back(seconds);
        SpawningSystem* waves = m_stage->spawning.Get();
        engine::Log::Info("autoplay: game {} over after {:.2f} seconds alive, at wave {}", m_tally.gameSeconds.size(),
                          seconds, waves ? waves->CurrentWaveNum() : 0);
        m_gameOpen = false;
        m_aliveTicks = 0;
    }
}

void AutoplayBot::TapButtons(engine::InputFrame& frame) {
    const std::int64_t now = engine::Time::Tick();
    // In the order a player answers them: the continue question, then what lies over the menu
    // (the explanation, the leaderboard screen), then Play. The first one on screen is the
    // one to answer, once it has settled; those under it wait, even when they could be tapped
    // (the leaderboard screen opens over a menu whose Play button is already there).
    struct Seen {
        const char* name;
        engine::Button* button;
        bool settled;
    };
    std::array<Seen, 5> seen{};
    const std::array<const char*, 5> order{ContinueOkayButton, ContinueCloseButton, ExplainOkayButton,
                                           LeaderboardCloseButton, PlayButton};
    // Looked at every tick, so each button knows how long it has been on screen.
    for (std::size_t i = 0; i < order.size(); ++i) {
        seen[i].name = order[i];
        seen[i].button = m_stage->Visible(order[i], now, seen[i].settled);
    }
    if (now < m_nextTapTick || m_tapPending) return;

    const Seen& okay = seen[0];
    const Seen& close = seen[1];
    if (okay.button || close.button) {
        // Pay when the pay button can be pressed, else close the question.
        if (okay.button && okay.button->Interactable()) {
            if (okay.settled) Tap(frame, okay.name);
        } else if (close.button && close.settled && close.button->Interactable()) {
            Tap(frame, close.name);
        }
        return;
    }
    for (std::size_t i = 2; i < seen.size(); ++i) {
        if (!seen[i].button) continue;
        if (seen[i].settled && seen[i].button->Interactable()) Tap(frame, seen[i].name);
        return;
    }
}

void AutoplayBot::Tap(engine::InputFrame& frame, std::string_view name) {
    bool settled = false;
    engine::Button* button = m_stage->Visible(name, engine::Time::Tick(), settled);
    Vec2 point{};
    if (!button || !ScreenPointOf(button->Object(), point)) return;
    frame.fingers.push_back({engine::InputFrame::FingerEvent::Kind::Down, TapFinger, point});
    m_tapPoint = point;
    m_tapPending = true;
    m_nextTapTick = engine::Time::Tick() + TicksFor(TapSpacingSeconds);
    m_tally.taps.emplace_back(name);
    engine::Log::Info("autoplay: tap {}", name);
}

void AutoplayBot::PlayAsBot(engine::InputFrame& frame) {
    // One press at a time: a half just pressed is lifted in this tick.
    if (m_halves[0].down || m_halves[1].down) return;
    const std::int64_t now = engine::Time::Tick();
    const Planner::Action action = m_planner->Choose(*m_stage, now);
    if (action == Planner::Action::None) return;
    const bool runsRight = m_stage->movement->CurrentDirection() == Direction::Right;
    // The side it runs toward jumps; the other side turns.
    const bool rightHalf = action == Planner::Action::Jump ? runsRight : !runsRight;
    Press(frame, rightHalf);
    m_halves[rightHalf ? 1 : 0].releaseTick = now + 1;
    ++(action == Planner::Action::Jump ? m_tally.jumps : m_tally.turns);
}

void AutoplayBot::PlayAtRandom(engine::InputFrame& frame) {
    const std::int64_t now = engine::Time::Tick();
    if (m_halves[0].down || m_halves[1].down) return;
    if (m_nextRandomPressTick == 0) m_nextRandomPressTick = now + 1;
    if (now < m_nextRandomPressTick) return;
    const bool rightHalf = NextUniform() < 0.5;
    const double hold = RandomMinHoldSeconds + NextUniform() * (RandomMaxHoldSeconds - RandomMinHoldSeconds);
    // Gaps drawn from an exponential: presses come at random moments, not to a beat.
    // Our own log: the presser's presses become a recording, which must not differ by build.
    const double gap = -RandomMeanGapSeconds * engine::PortableMath::Log(1.0 - NextUniform());
    Press(frame, rightHalf);
    m_halves[rightHalf ? 1 : 0].releaseTick = now + std::max<std::int64_t>(1, TicksFor(hold));
    m_nextRandomPressTick = m_halves[rightHalf ? 1 : 0].releaseTick + TicksFor(gap);
}

void AutoplayBot::Press(engine::InputFrame& frame, bool rightHalf) {
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    const Vec2 point{rightHalf ? w * 0.75f : w * 0.25f, h * 0.5f};
    frame.fingers.push_back({engine::InputFrame::FingerEvent::Kind::Down, rightHalf ? RightFinger : LeftFinger, point});
    m_halves[rightHalf ? 1 : 0].down = true;
    ++m_tally.presses;
}

void AutoplayBot::Release(engine::InputFrame& frame, bool rightHalf) {
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    const Vec2 point{rightHalf ? w * 0.75f : w * 0.25f, h * 0.5f};
    frame.fingers.push_back({engine::InputFrame::FingerEvent::Kind::Up, rightHalf ? RightFinger : LeftFinger, point});
    m_halves[rightHalf ? 1 : 0].down = false;
}

}  // namespace murk
