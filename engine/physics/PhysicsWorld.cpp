// The physics step. Bodies here only ever move by their own velocity and nothing pushes
// anything, so b2World's solver would have nothing to solve: we integrate the bodies ourselves
// and borrow only Box2D's collision module (b2DynamicTree, b2TestOverlap).
//
// Each step:
//   1 integrate bodies (they own no position: they read and write their object's transform)
//   2 refit every collider from its object's world transform; a proxy whose fat box no longer
//     holds it is moved in the tree and remembered as moved
//   3 walk the tracked pairs in creation order: drop those whose collider left or whose fat
//     boxes parted, test the rest exactly, note which began and which ended touching
//   4 query the tree around the moved proxies for pairs not tracked yet, appended in order
//   5 deliver, each group in pair-creation order: first the exits of contacts that a collider
//     ended by leaving (switched off, its object deactivated or destroyed) since the last step,
//     because they ended before this step began and a collider switched off and on again must
//     read as out then in; then this step's enters; then the exits of contacts that moved apart
//
// A collider's slot outlives the collider until the step after its removal has delivered the
// exits that mention it, so nothing in flight ever points at freed memory. When a collider
// leaves while touching something, the slot keeps a stand-in object (name and tag, nothing
// else) to hand to the other side as `other`, because by the next step the scene has already
// released the real one.
//
// Cost: the step walks dense arrays (one 64-byte line of hot state per collider, the fat box
// copied out of the tree so the pair walk never visits tree nodes) and prefetches the scattered
// objects and components a few entries ahead, so a scene of ten thousand bodies costs about what
// ten do per body. Fat boxes reach a quarter second of motion ahead and behind, so a body that
// turns back (every walker at a wall, every hop at its top) stays in its tree leaf.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PairSet.h"
#include "engine/scene/SceneObject.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {

constexpr float DegreesToRadians = 3.14159265358979f / 180.0f;
// How far ahead (and behind) of a moving collider its tree leaf reaches, in seconds of motion.
// Longer means fewer tree updates but more pairs to track whose fat boxes merely overlap.
constexpr float LookaheadSeconds = 0.25f;
constexpr std::size_t PrefetchDistance = 8;

inline void Prefetch(const void* address) { __builtin_prefetch(address, 0, 3); }

// The lines a step reads of an object (its flags, transform and parent, which follow its name
// and tag, a line or two past its start), of a body and of a collider (their fields, after the
// component's own).
inline void PrefetchObject(const SceneObject* object) {
    const auto* transform = reinterpret_cast<const char*>(&object->GetTransform());
    Prefetch(transform - 8);
    Prefetch(transform + sizeof(Transform));
}
inline void PrefetchBody(const Body2D* body) { Prefetch(&body->gravityScale); }
inline void PrefetchCollider(const Collider2D* collider) {
    Prefetch(&collider->offset);
    Prefetch(reinterpret_cast<const char*>(&collider->offset) + 32);
}

// Box tests without branches (b2TestOverlap and b2AABB::Contains stop at the first failing
// side): in a crowd, which side fails is a coin toss the branch predictor keeps losing.
// Touching edges overlap, as in b2TestOverlap.
inline bool Overlap(const b2AABB& a, const b2AABB& b) {
    return (b.lowerBound.x <= a.upperBound.x) & (a.lowerBound.x <= b.upperBound.x) &
           (b.lowerBound.y <= a.upperBound.y) & (a.lowerBound.y <= b.upperBound.y);
}
inline bool Contains(const b2AABB& outer, const b2AABB& inner) {
    return (outer.lowerBound.x <= inner.lowerBound.x) & (outer.lowerBound.y <= inner.lowerBound.y) &
           (inner.upperBound.x <= outer.upperBound.x) & (inner.upperBound.y <= outer.upperBound.y);
}

// What the other side of an exit receives once the real object is gone.
std::unique_ptr<SceneObject> MakeRemains(const SceneObject& object) {
    auto remains = std::make_unique<SceneObject>(object.GetScene(), object.Name());
    remains->SetTag(object.Tag());
    return remains;
}

b2AABB Grown(const b2AABB& box, Vec2 velocity) {
    const b2Vec2 reach{std::fabs(velocity.x) * LookaheadSeconds, std::fabs(velocity.y) * LookaheadSeconds};
    return b2AABB{box.lowerBound - reach, box.upperBound + reach};
}

}  // namespace

struct PhysicsWorld::Impl {
    // What the refit and the pair walk read, one cache line per collider.
    struct alignas(64) Hot {
        b2AABB aabb;  // this step's tight box
        b2AABB fat;   // the tree leaf's box
        b2Transform xf;
        std::int32_t proxy = -1;  // in the tree while the collider takes part in contacts
        std::uint32_t generation = 0;  // bumped whenever it stops taking part
        std::int32_t touching = 0;     // tracked pairs of this slot that touch
        bool box = true;
        bool hasBody = false;  // a Body2D on the same object
        bool moved = false;    // queued for a broad-phase query
        bool removed = false;  // collider gone, slot waits to be freed
    };
    static_assert(sizeof(Hot) == 64);
    // The rest of a collider's slot.
    struct Info {
        Collider2D* collider = nullptr;  // null once removed
        SceneObject* object = nullptr;
        Body2D* body = nullptr;   // the body its colliders move with
        std::int32_t next = -1;   // next collider of the same body
        float degrees = 0.0f;     // the rotation xf.q was computed from
        float hx = -1.0f;         // half extents (box) or radius in hx (circle) the shape holds
        float hy = -1.0f;
    };
    struct ShapeSlot {
        b2PolygonShape polygon;
        b2CircleShape circle;
        std::unique_ptr<SceneObject> remains;
    };
    struct BodyEntry {
        Body2D* body;
        SceneObject* object;
        std::int32_t firstCollider;  // chained through Info::next
        bool simulated;              // enabled on an active object
    };
    struct Pair {
        std::uint32_t a, b;
        std::uint32_t generationA, generationB;
        bool touching;
        bool reported;  // its enter was delivered, so its exit is owed
    };
    struct Exit {
        std::uint32_t a, b;
    };

    std::vector<BodyEntry> bodies;
    std::vector<Hot> hot;
    std::vector<Info> info;
    std::vector<ShapeSlot> shapes;
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> removed;   // removed since the last step began
    std::vector<std::uint32_t> freeing;   // purged by this step, freed after its delivery
    std::vector<std::uint32_t> moveBuffer;
    std::vector<Pair> pairs;  // creation order
    PairSet pairSet;
    std::vector<Exit> departures;       // exits of contacts ended by a collider leaving
    std::vector<std::uint32_t> enters;  // indices into pairs
    std::vector<Exit> exits;            // exits of contacts that moved apart
    b2DynamicTree tree;
    std::uint32_t querySlot = 0;
    std::size_t touchingPairs = 0;
    bool stepping = false;

    Impl() {
        constexpr std::size_t Expected = 256;
        bodies.reserve(Expected);
        hot.reserve(Expected);
        info.reserve(Expected);
        shapes.reserve(Expected);
        moveBuffer.reserve(Expected);
        pairs.reserve(Expected);
        departures.reserve(Expected);
        enters.reserve(Expected);
        exits.reserve(Expected);
        removed.reserve(Expected);
        freeing.reserve(Expected);
    }

    static void* UserData(std::uint32_t slot) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(slot)); }

    bool TakesPart(std::uint32_t index, std::uint32_t generation) const {
        const Hot& h = hot[index];
        return (h.proxy >= 0) & (h.generation == generation);
    }

    void MarkMoved(std::uint32_t index) {
        Hot& h = hot[index];
        if (h.moved) return;
        h.moved = true;
        moveBuffer.push_back(index);
    }

    // The collider's world shape: position, rotation and lossy scale of its object. Size takes
    // the scale's magnitude (a facing flip mirrors, it does not turn a box inside out); the
    // offset takes it with its sign, so it mirrors with the object.
    void Fit(std::uint32_t index) {
        Hot& h = hot[index];
        Info& in = info[index];
        const Transform& t = in.object->GetTransform();
        const bool root = in.object->Parent() == nullptr;
        const Vec3 p = root ? t.LocalPosition() : t.Position();
        const Vec3 scale = root ? t.LocalScale() : t.LossyScale();
        const float degrees = root ? t.LocalRotation() : t.Rotation();
        if (degrees != in.degrees) {
            h.xf.q.Set(degrees * DegreesToRadians);
            in.degrees = degrees;
        }
        const float sx = std::fabs(scale.x);
        const float sy = std::fabs(scale.y);
        const Vec2 offset = in.collider->offset;
        const b2Vec2 local{offset.x * scale.x, offset.y * scale.y};
        h.xf.p = b2Vec2{p.x, p.y} + b2Mul(h.xf.q, local);
        if (h.box) {
            const Vec2 size = static_cast<const BoxCollider*>(in.collider)->size;
            const float hx = std::fabs(size.x) * 0.5f * sx;
            const float hy = std::fabs(size.y) * 0.5f * sy;
            if (hx != in.hx || hy != in.hy) {
                b2PolygonShape& polygon = shapes[index].polygon;
                polygon.SetAsBox(hx, hy);
                polygon.m_radius = 0.0f;  // exact boxes: no skin around them
                in.hx = hx;
                in.hy = hy;
            }
            const float c = std::fabs(h.xf.q.c);
            const float s = std::fabs(h.xf.q.s);
            const b2Vec2 extent{c * hx + s * hy, s * hx + c * hy};
            h.aabb.lowerBound = h.xf.p - extent;
            h.aabb.upperBound = h.xf.p + extent;
        } else {
            const float r = std::fabs(static_cast<const CircleCollider*>(in.collider)->radius) * std::max(sx, sy);
            if (r != in.hx) {
                b2CircleShape& circle = shapes[index].circle;
                circle.m_radius = r;
                circle.m_p.SetZero();
                in.hx = r;
            }
            h.aabb.lowerBound = h.xf.p - b2Vec2{r, r};
            h.aabb.upperBound = h.xf.p + b2Vec2{r, r};
        }
    }

    Vec2 VelocityOf(std::uint32_t index) const {
        const Body2D* body = info[index].body;
        return body ? body->m_velocity : Vec2{};
    }

    void Join(std::uint32_t index) {
        Hot& h = hot[index];
        Fit(index);
        h.proxy = tree.CreateProxy(Grown(h.aabb, VelocityOf(index)), UserData(index));
        h.fat = tree.GetFatAABB(h.proxy);
        MarkMoved(index);
    }

    // Its tracked pairs become stale through the generation; the next step ends them.
    void Leave(std::uint32_t index) {
        Hot& h = hot[index];
        if (h.proxy < 0) return;
        tree.DestroyProxy(h.proxy);
        h.proxy = -1;
        ++h.generation;
    }

    bool Touch(std::uint32_t a, std::uint32_t b) const {
        const Hot& ha = hot[a];
        const Hot& hb = hot[b];
        if (!Overlap(ha.aabb, hb.aabb)) return false;
        // Two unrotated boxes are their own bounding boxes: the test above was exact.
        if (ha.box && hb.box && ha.xf.q.s == 0.0f && hb.xf.q.s == 0.0f) return true;
        const b2Shape* shapeA = ha.box ? static_cast<const b2Shape*>(&shapes[a].polygon) : &shapes[a].circle;
        const b2Shape* shapeB = hb.box ? static_cast<const b2Shape*>(&shapes[b].polygon) : &shapes[b].circle;
        return b2TestOverlap(shapeA, 0, shapeB, 0, ha.xf, hb.xf);
    }

    void SetTouching(Pair& pair, bool touching) {
        pair.touching = touching;
        const int delta = touching ? 1 : -1;
        hot[pair.a].touching += delta;
        hot[pair.b].touching += delta;
        touchingPairs += static_cast<std::size_t>(touching ? 1 : -1);
    }

    void Integrate(Vec2 gravity, float dt) {
        const std::size_t count = bodies.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + PrefetchDistance < count) {
                PrefetchBody(bodies[i + PrefetchDistance].body);
                PrefetchObject(bodies[i + PrefetchDistance].object);
            }
            const BodyEntry& entry = bodies[i];
            if (!entry.simulated) continue;
            Body2D& body = *entry.body;
            Vec2 v = body.m_velocity;
            if (!body.kinematic) {
                v = v + gravity * (body.gravityScale * dt);
                body.m_velocity = v;
            }
            Transform& t = entry.object->GetTransform();
            const bool root = entry.object->Parent() == nullptr;
            if (v.x != 0.0f || v.y != 0.0f) {
                Vec3 p = root ? t.LocalPosition() : t.Position();
                p.x += v.x * dt;
                p.y += v.y * dt;
                if (root)
                    t.SetLocalPosition(p);
                else
                    t.SetPosition(p);
            }
            float w = body.m_angularVelocity;
            if (body.angularDrag > 0.0f) {
                w *= 1.0f / (1.0f + dt * body.angularDrag);
                body.m_angularVelocity = w;
            }
            if (w != 0.0f) t.SetRotation(t.Rotation() + w * dt);
        }
    }

    void Refit() {
        const auto count = static_cast<std::uint32_t>(hot.size());
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i + PrefetchDistance < count && hot[i + PrefetchDistance].proxy >= 0) {
                PrefetchObject(info[i + PrefetchDistance].object);
                PrefetchCollider(info[i + PrefetchDistance].collider);
            }
            Hot& h = hot[i];
            if (h.proxy < 0) continue;
            // Destroyed objects leave at once, even before their components hear of it.
            if (info[i].object->IsDestroyed()) {
                Leave(i);
                continue;
            }
            Fit(i);
            if (!Contains(h.fat, h.aabb)) {
                tree.MoveProxy(h.proxy, Grown(h.aabb, VelocityOf(i)), b2Vec2_zero);
                h.fat = tree.GetFatAABB(h.proxy);
                MarkMoved(i);
            }
        }
    }

    void UpdatePairs() {
        std::size_t kept = 0;
        const std::size_t count = pairs.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + PrefetchDistance < count) {
                Prefetch(&hot[pairs[i + PrefetchDistance].a]);
                Prefetch(&hot[pairs[i + PrefetchDistance].b]);
            }
            Pair pair = pairs[i];
            const Hot& ha = hot[pair.a];
            const Hot& hb = hot[pair.b];
            // Both sides are read and combined without a branch, as before; named first, so no
            // compiler takes the '&' for a '&&' that lost its short circuit.
            const bool aTakesPart = TakesPart(pair.a, pair.generationA);
            const bool bTakesPart = TakesPart(pair.b, pair.generationB);
            const bool stays = aTakesPart & bTakesPart & (ha.hasBody | hb.hasBody);
            const bool keep = stays & Overlap(ha.fat, hb.fat);
            const bool touching = keep & Overlap(ha.aabb, hb.aabb) && Touch(pair.a, pair.b);
            if (touching != pair.touching) {
                SetTouching(pair, touching);
                if (touching) {
                    pair.reported = true;
                    enters.push_back(static_cast<std::uint32_t>(kept));
                } else if (pair.reported) {
                    pair.reported = false;
                    (stays ? exits : departures).push_back({pair.a, pair.b});
                }
            }
            pairs[kept] = pair;
            kept += keep ? 1 : 0;
            if (!keep) pairSet.Erase(PairSet::Key(pair.a, pair.b));
        }
        pairs.resize(kept);
    }

    // b2DynamicTree::Query callback.
    bool QueryCallback(std::int32_t proxy) {
        const auto other = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(tree.GetUserData(proxy)));
        if (other == querySlot) return true;
        const Hot& ho = hot[other];
        // Both moved: the pair is found from the higher slot only.
        if (ho.moved && other > querySlot) return true;
        const Hot& hq = hot[querySlot];
        if (!ho.hasBody && !hq.hasBody) return true;
        if (info[other].object == info[querySlot].object) return true;
        if (!pairSet.Insert(PairSet::Key(other, querySlot))) return true;
        const std::uint32_t a = std::min(other, querySlot);
        const std::uint32_t b = std::max(other, querySlot);
        Pair pair{a, b, hot[a].generation, hot[b].generation, false, false};
        if (Touch(a, b)) {
            SetTouching(pair, true);
            pair.reported = true;
            enters.push_back(static_cast<std::uint32_t>(pairs.size()));
        }
        pairs.push_back(pair);
        return true;
    }

    void FindNewPairs() {
        for (std::uint32_t index : moveBuffer) {
            const Hot& h = hot[index];
            if (h.proxy < 0) continue;
            querySlot = index;
            tree.Query(this, h.fat);
        }
        for (std::uint32_t index : moveBuffer) hot[index].moved = false;
        moveBuffer.clear();
    }

    bool Alive(std::uint32_t index) const { return !hot[index].removed && !info[index].object->IsDestroyed(); }

    // The `other` of an exit. A slot removed without a stand-in was removed during this
    // delivery, and its object stays in memory until the end of the tick; a forgotten one has
    // nothing left to show.
    SceneObject* ObjectOf(std::uint32_t index) {
        if (shapes[index].remains) return shapes[index].remains.get();
        return info[index].object;
    }

    static void Tell(SceneObject& receiver, SceneObject& other, bool begin) {
        const auto& components = receiver.Components();
        const std::size_t count = components.size();  // components added by a handler wait
        for (std::size_t i = 0; i < count && i < components.size(); ++i) {
            if (receiver.IsDestroyed()) return;
            Component* component = components[i].get();
            if (begin)
                component->OnContactBegin(other);
            else
                component->OnContactEnd(other);
        }
    }

    void DeliverExits(const std::vector<Exit>& list) {
        for (const Exit& exit : list) {
            if (SceneObject* other = ObjectOf(exit.b); other && Alive(exit.a)) Tell(*info[exit.a].object, *other, false);
            if (SceneObject* other = ObjectOf(exit.a); other && Alive(exit.b)) Tell(*info[exit.b].object, *other, false);
        }
    }

    void Deliver() {
        DeliverExits(departures);
        for (std::uint32_t index : enters) {
            Pair& pair = pairs[index];
            // A handler earlier in this delivery may have switched a collider off or destroyed
            // its object: then this contact never began, and no exit will be owed for it.
            if (!TakesPart(pair.a, pair.generationA) || !TakesPart(pair.b, pair.generationB) || !Alive(pair.a) ||
                !Alive(pair.b)) {
                pair.reported = false;
                continue;
            }
            SceneObject& a = *info[pair.a].object;
            SceneObject& b = *info[pair.b].object;
            Tell(a, b, true);
            if (!b.IsDestroyed()) Tell(b, a, true);
        }
        DeliverExits(exits);
    }

    void ClearEvents() {
        departures.clear();
        enters.clear();
        exits.clear();
    }

    void Free(std::uint32_t index) {
        shapes[index].remains.reset();
        const std::uint32_t generation = hot[index].generation + 1;
        hot[index] = Hot{};
        hot[index].generation = generation;
        info[index] = Info{};
        freeSlots.push_back(index);
    }

    std::uint32_t NewSlot() {
        if (!freeSlots.empty()) {
            const std::uint32_t index = freeSlots.back();
            freeSlots.pop_back();
            return index;
        }
        hot.emplace_back();
        info.emplace_back();
        shapes.emplace_back();
        return static_cast<std::uint32_t>(hot.size() - 1);
    }

    // Chains the collider to the body it moves with.
    void Link(std::uint32_t index, Body2D& body) {
        BodyEntry& entry = bodies[static_cast<std::size_t>(body.m_slot)];
        info[index].body = &body;
        info[index].next = entry.firstCollider;
        entry.firstCollider = static_cast<std::int32_t>(index);
        hot[index].hasBody = true;
    }

    void Unlink(std::uint32_t index) {
        Body2D* body = info[index].body;
        if (!body) return;
        std::int32_t* link = &bodies[static_cast<std::size_t>(body->m_slot)].firstCollider;
        while (*link != static_cast<std::int32_t>(index)) link = &info[static_cast<std::size_t>(*link)].next;
        *link = info[index].next;
        info[index].body = nullptr;
        info[index].next = -1;
        hot[index].hasBody = false;
    }

    // Takes the body out of the list; its colliders go over to the heir (another body on the
    // same object) or are left without a body.
    void DropBody(Body2D& body, Body2D* heir) {
        const auto slot = static_cast<std::size_t>(body.m_slot);
        std::int32_t index = bodies[slot].firstCollider;
        bodies[slot].firstCollider = -1;
        while (index >= 0) {
            const auto collider = static_cast<std::uint32_t>(index);
            index = info[collider].next;
            info[collider].body = nullptr;
            info[collider].next = -1;
            hot[collider].hasBody = false;
            if (heir) Link(collider, *heir);
        }
        bodies[slot] = bodies.back();
        bodies[slot].body->m_slot = static_cast<int>(slot);
        bodies.pop_back();
        body.m_slot = -1;
        body.m_world = nullptr;
    }

    static Body2D* BodyOf(const SceneObject& object, const PhysicsWorld* world) {
        for (const auto& component : object.Components())
            if (auto* body = dynamic_cast<Body2D*>(component.get()))
                if (body->m_world == world) return body;
        return nullptr;
    }
};

PhysicsWorld::PhysicsWorld() : m_impl(new Impl) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not call back into it.
    for (const Impl::BodyEntry& entry : m_impl->bodies) {
        entry.body->m_world = nullptr;
        entry.body->m_slot = -1;
    }
    for (const Impl::Info& in : m_impl->info) {
        if (!in.collider) continue;
        in.collider->m_world = nullptr;
        in.collider->m_slot = -1;
    }
    delete m_impl;
}

std::size_t PhysicsWorld::TouchingPairs() const { return m_impl->touchingPairs; }

std::size_t PhysicsWorld::TrackedPairs() const { return m_impl->pairs.size(); }

void PhysicsWorld::Step(float dt) {
    Impl& w = *m_impl;
    if (w.stepping) throw std::logic_error("PhysicsWorld::Step called from inside a step");
    w.stepping = true;
    w.freeing.swap(w.removed);
    w.Integrate(m_gravity, dt);
    w.Refit();
    w.UpdatePairs();
    w.FindNewPairs();
    // A handler's exception (a game rule's argument error) passes on; the world stays usable.
    struct Finish {
        Impl& w;
        ~Finish() {
            w.ClearEvents();
            for (std::uint32_t index : w.freeing) w.Free(index);
            w.freeing.clear();
            w.stepping = false;
        }
    } finish{w};
    w.Deliver();
}

void PhysicsWorld::Add(Body2D& body) {
    if (body.m_world) return;
    Impl& w = *m_impl;
    body.m_world = this;
    body.m_slot = static_cast<int>(w.bodies.size());
    w.bodies.push_back({&body, &body.Object(), -1, body.IsActiveAndEnabled()});
    // Colliders on the object may now meet colliders without a body: look again around them.
    for (const auto& component : body.Object().Components()) {
        auto* collider = dynamic_cast<Collider2D*>(component.get());
        if (!collider || collider->m_world != this) continue;
        const auto index = static_cast<std::uint32_t>(collider->m_slot);
        if (w.info[index].body) continue;
        w.Link(index, body);
        if (w.hot[index].proxy >= 0) w.MarkMoved(index);
    }
}

void PhysicsWorld::Remove(Body2D& body) {
    if (body.m_world != this) return;
    Body2D* heir = nullptr;
    for (const auto& component : body.Object().Components())
        if (auto* other = dynamic_cast<Body2D*>(component.get()); other && other != &body && other->m_world == this)
            heir = other;
    m_impl->DropBody(body, heir);
}

void PhysicsWorld::Refresh(Body2D& body) {
    if (body.m_world != this) return;
    m_impl->bodies[static_cast<std::size_t>(body.m_slot)].simulated = body.IsActiveAndEnabled();
}

void PhysicsWorld::Forget(Body2D& body) {
    if (body.m_world != this) return;
    m_impl->DropBody(body, nullptr);
}

void PhysicsWorld::Add(Collider2D& collider) {
    if (collider.m_world) return;
    Impl& w = *m_impl;
    const std::uint32_t index = w.NewSlot();
    Impl::Hot& h = w.hot[index];
    Impl::Info& in = w.info[index];
    in.collider = &collider;
    in.object = &collider.Object();
    in.degrees = 0.0f;
    h.xf.SetIdentity();
    h.box = collider.GetShape() == Collider2D::Shape::Box;
    if (Body2D* body = Impl::BodyOf(*in.object, this)) w.Link(index, *body);
    collider.m_world = this;
    collider.m_slot = static_cast<int>(index);
    Refresh(collider);
}

void PhysicsWorld::Remove(Collider2D& collider) {
    if (collider.m_world != this) return;
    Impl& w = *m_impl;
    const auto index = static_cast<std::uint32_t>(collider.m_slot);
    w.Leave(index);
    w.Unlink(index);
    if (w.hot[index].touching > 0) w.shapes[index].remains = MakeRemains(*w.info[index].object);
    w.info[index].collider = nullptr;
    w.hot[index].removed = true;
    w.removed.push_back(index);
    collider.m_world = nullptr;
    collider.m_slot = -1;
}

void PhysicsWorld::Refresh(Collider2D& collider) {
    if (collider.m_world != this) return;
    Impl& w = *m_impl;
    const auto index = static_cast<std::uint32_t>(collider.m_slot);
    const bool takesPart = collider.IsActiveAndEnabled();
    if (takesPart && w.hot[index].proxy < 0)
        w.Join(index);
    else if (!takesPart)
        w.Leave(index);
}

void PhysicsWorld::Forget(Collider2D& collider) {
    if (collider.m_world != this) return;
    Impl& w = *m_impl;
    const auto index = static_cast<std::uint32_t>(collider.m_slot);
    w.Leave(index);
    w.Unlink(index);
    w.info[index].collider = nullptr;
    w.info[index].object = nullptr;
    w.hot[index].removed = true;
    w.removed.push_back(index);
    collider.m_world = nullptr;
    collider.m_slot = -1;
}

}  // namespace engine
