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
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Body2D.h"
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

// What the other side of an exit receives once the real object is gone.
std::unique_ptr<SceneObject> MakeRemains(const SceneObject& object) {
    auto remains = std::make_unique<SceneObject>(object.GetScene(), object.Name());
    remains->SetTag(object.Tag());
    return remains;
}

}  // namespace

struct PhysicsWorld::Impl {
    // Hot per-collider state, walked every step.
    struct Slot {
        Collider2D* collider = nullptr;  // null once removed
        SceneObject* object = nullptr;
        Body2D* body = nullptr;  // a body on the same object, if any
        b2Transform xf{};
        b2AABB aabb{};
        float degrees = 0.0f;  // the rotation xf.q was computed from
        float hx = -1.0f;      // half extents (box) or radius in hx (circle) the shape holds
        float hy = -1.0f;
        std::int32_t proxy = -1;  // in the tree while the collider takes part in contacts
        std::uint32_t generation = 0;  // bumped whenever it stops taking part
        std::int32_t touching = 0;     // tracked pairs of this slot that touch
        bool box = true;
        bool moved = false;    // queued for a broad-phase query
        bool removed = false;  // collider gone, slot waits to be freed
    };
    // Cold per-collider state: the exact shapes and the stand-in of a departed object.
    struct ShapeSlot {
        b2PolygonShape polygon;
        b2CircleShape circle;
        std::unique_ptr<SceneObject> remains;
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

    std::vector<Body2D*> bodies;
    std::vector<Slot> slots;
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
    bool delivering = false;

    Impl() {
        constexpr std::size_t Expected = 256;
        bodies.reserve(Expected);
        slots.reserve(Expected);
        shapes.reserve(Expected);
        moveBuffer.reserve(Expected);
        pairs.reserve(Expected);
        enters.reserve(Expected);
        exits.reserve(Expected);
        departures.reserve(Expected);
        removed.reserve(Expected);
        freeing.reserve(Expected);
    }

    static void* UserData(std::uint32_t slot) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(slot)); }

    bool TakesPart(std::uint32_t index, std::uint32_t generation) const {
        const Slot& s = slots[index];
        return s.proxy >= 0 && s.generation == generation;
    }

    void MarkMoved(std::uint32_t index) {
        Slot& s = slots[index];
        if (s.moved) return;
        s.moved = true;
        moveBuffer.push_back(index);
    }

    // The collider's world shape: position, rotation and lossy scale of its object. Size takes
    // the scale's magnitude (a facing flip mirrors, it does not turn a box inside out); the
    // offset takes it with its sign, so it mirrors with the object.
    void Fit(std::uint32_t index) {
        Slot& s = slots[index];
        const Transform& t = s.object->GetTransform();
        const Vec3 p = t.Position();
        const Vec3 scale = t.LossyScale();
        const float degrees = t.Rotation();
        if (degrees != s.degrees) {
            s.xf.q.Set(degrees * DegreesToRadians);
            s.degrees = degrees;
        }
        const float sx = std::fabs(scale.x);
        const float sy = std::fabs(scale.y);
        const Vec2 offset = s.collider->offset;
        const b2Vec2 local{offset.x * scale.x, offset.y * scale.y};
        s.xf.p = b2Vec2{p.x, p.y} + b2Mul(s.xf.q, local);
        ShapeSlot& shape = shapes[index];
        if (s.box) {
            const Vec2 size = static_cast<const BoxCollider*>(s.collider)->size;
            const float hx = std::fabs(size.x) * 0.5f * sx;
            const float hy = std::fabs(size.y) * 0.5f * sy;
            if (hx != s.hx || hy != s.hy) {
                shape.polygon.SetAsBox(hx, hy);
                shape.polygon.m_radius = 0.0f;  // exact boxes: no skin around them
                s.hx = hx;
                s.hy = hy;
            }
            const float c = std::fabs(s.xf.q.c);
            const float sn = std::fabs(s.xf.q.s);
            const b2Vec2 extent{c * hx + sn * hy, sn * hx + c * hy};
            s.aabb.lowerBound = s.xf.p - extent;
            s.aabb.upperBound = s.xf.p + extent;
        } else {
            const float r = std::fabs(static_cast<const CircleCollider*>(s.collider)->radius) * std::max(sx, sy);
            if (r != s.hx) {
                shape.circle.m_radius = r;
                shape.circle.m_p.SetZero();
                s.hx = r;
            }
            s.aabb.lowerBound = s.xf.p - b2Vec2{r, r};
            s.aabb.upperBound = s.xf.p + b2Vec2{r, r};
        }
    }

    void Join(std::uint32_t index) {
        Slot& s = slots[index];
        Fit(index);
        s.proxy = tree.CreateProxy(s.aabb, UserData(index));
        MarkMoved(index);
    }

    // Its tracked pairs become stale through the generation; the next step ends them.
    void Leave(std::uint32_t index) {
        Slot& s = slots[index];
        if (s.proxy < 0) return;
        tree.DestroyProxy(s.proxy);
        s.proxy = -1;
        ++s.generation;
    }

    bool Touch(std::uint32_t a, std::uint32_t b) const {
        const Slot& sa = slots[a];
        const Slot& sb = slots[b];
        if (!b2TestOverlap(sa.aabb, sb.aabb)) return false;
        // Two unrotated boxes are their own bounding boxes: the test above was exact.
        if (sa.box && sb.box && sa.xf.q.s == 0.0f && sb.xf.q.s == 0.0f) return true;
        const b2Shape* shapeA = sa.box ? static_cast<const b2Shape*>(&shapes[a].polygon) : &shapes[a].circle;
        const b2Shape* shapeB = sb.box ? static_cast<const b2Shape*>(&shapes[b].polygon) : &shapes[b].circle;
        return b2TestOverlap(shapeA, 0, shapeB, 0, sa.xf, sb.xf);
    }

    void SetTouching(Pair& pair, bool touching) {
        pair.touching = touching;
        const int delta = touching ? 1 : -1;
        slots[pair.a].touching += delta;
        slots[pair.b].touching += delta;
        touchingPairs += static_cast<std::size_t>(touching ? 1 : -1);
    }

    void Integrate(Vec2 gravity, float dt) {
        for (Body2D* body : bodies) {
            if (!body->IsActiveAndEnabled()) continue;
            Vec2 v = body->m_velocity;
            if (!body->kinematic) {
                v = v + gravity * (body->gravityScale * dt);
                body->m_velocity = v;
            }
            Transform& t = body->Object().GetTransform();
            if (v.x != 0.0f || v.y != 0.0f) {
                Vec3 p = t.Position();
                p.x += v.x * dt;
                p.y += v.y * dt;
                t.SetPosition(p);
            }
            float w = body->m_angularVelocity;
            if (body->angularDrag > 0.0f) {
                w *= 1.0f / (1.0f + dt * body->angularDrag);
                body->m_angularVelocity = w;
            }
            if (w != 0.0f) t.SetRotation(t.Rotation() + w * dt);
        }
    }

    void Refit(float dt) {
        const auto count = static_cast<std::uint32_t>(slots.size());
        for (std::uint32_t i = 0; i < count; ++i) {
            Slot& s = slots[i];
            if (s.proxy < 0) continue;
            // Destroyed objects leave at once, even before their components hear of it.
            if (s.object->IsDestroyed()) {
                Leave(i);
                continue;
            }
            Fit(i);
            if (!tree.GetFatAABB(s.proxy).Contains(s.aabb)) {
                const Vec2 v = s.body ? s.body->m_velocity * dt : Vec2{};
                tree.MoveProxy(s.proxy, s.aabb, b2Vec2{v.x, v.y});
                MarkMoved(i);
            }
        }
    }

    void UpdatePairs() {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            Pair pair = pairs[i];
            const bool stays = TakesPart(pair.a, pair.generationA) && TakesPart(pair.b, pair.generationB) &&
                               (slots[pair.a].body || slots[pair.b].body);
            const bool keep = stays && b2TestOverlap(tree.GetFatAABB(slots[pair.a].proxy),
                                                     tree.GetFatAABB(slots[pair.b].proxy));
            const bool touching = keep && Touch(pair.a, pair.b);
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
            if (keep)
                pairs[kept++] = pair;
            else
                pairSet.Erase(PairSet::Key(pair.a, pair.b));
        }
        pairs.resize(kept);
    }

    // b2DynamicTree::Query callback.
    bool QueryCallback(std::int32_t proxy) {
        const auto other = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(tree.GetUserData(proxy)));
        if (other == querySlot) return true;
        const Slot& so = slots[other];
        // Both moved: the pair is found from the higher slot only.
        if (so.moved && other > querySlot) return true;
        const Slot& sq = slots[querySlot];
        if (so.object == sq.object || (!so.body && !sq.body)) return true;
        if (!pairSet.Insert(PairSet::Key(other, querySlot))) return true;
        const std::uint32_t a = std::min(other, querySlot);
        const std::uint32_t b = std::max(other, querySlot);
        Pair pair{a, b, slots[a].generation, slots[b].generation, false, false};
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
            const Slot& s = slots[index];
            if (s.proxy < 0) continue;
            querySlot = index;
            tree.Query(this, tree.GetFatAABB(s.proxy));
        }
        for (std::uint32_t index : moveBuffer) slots[index].moved = false;
        moveBuffer.clear();
    }

    bool Alive(std::uint32_t index) const {
        const Slot& s = slots[index];
        return !s.removed && !s.object->IsDestroyed();
    }

    // The `other` of an exit. A slot removed without a stand-in was removed during this
    // delivery, and its object stays in memory until the end of the tick; a forgotten one has
    // nothing left to show.
    SceneObject* ObjectOf(std::uint32_t index) {
        if (shapes[index].remains) return shapes[index].remains.get();
        return slots[index].object;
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
            if (SceneObject* other = ObjectOf(exit.b); other && Alive(exit.a)) Tell(*slots[exit.a].object, *other, false);
            if (SceneObject* other = ObjectOf(exit.a); other && Alive(exit.b)) Tell(*slots[exit.b].object, *other, false);
        }
    }

    void Deliver() {
        delivering = true;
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
            SceneObject& a = *slots[pair.a].object;
            SceneObject& b = *slots[pair.b].object;
            Tell(a, b, true);
            if (!b.IsDestroyed()) Tell(b, a, true);
        }
        DeliverExits(exits);
        ClearEvents();
    }

    void ClearEvents() {
        departures.clear();
        enters.clear();
        exits.clear();
        delivering = false;
    }

    void Free(std::uint32_t index) {
        shapes[index].remains.reset();
        const std::uint32_t generation = slots[index].generation + 1;
        slots[index] = Slot{};
        slots[index].generation = generation;
        freeSlots.push_back(index);
    }

    std::uint32_t NewSlot() {
        if (!freeSlots.empty()) {
            const std::uint32_t index = freeSlots.back();
            freeSlots.pop_back();
            return index;
        }
        slots.emplace_back();
        shapes.emplace_back();
        return static_cast<std::uint32_t>(slots.size() - 1);
    }

    // Every collider on the object (in component order), for bodies that join or leave.
    template <typename F>
    static void ForEachCollider(SceneObject& object, F&& visit) {
        for (const auto& component : object.Components())
            if (auto* collider = dynamic_cast<Collider2D*>(component.get())) visit(*collider);
    }

    Body2D* BodyOf(SceneObject& object, const Body2D* except, const PhysicsWorld* world) const {
        for (const auto& component : object.Components())
            if (auto* body = dynamic_cast<Body2D*>(component.get()))
                if (body != except && body->m_world == world && body->m_slot >= 0) return body;
        return nullptr;
    }
};

PhysicsWorld::PhysicsWorld() : m_impl(new Impl) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not call back into it.
    for (Body2D* body : m_impl->bodies) {
        body->m_world = nullptr;
        body->m_slot = -1;
    }
    for (Impl::Slot& s : m_impl->slots) {
        if (!s.collider) continue;
        s.collider->m_world = nullptr;
        s.collider->m_slot = -1;
    }
    delete m_impl;
}

std::size_t PhysicsWorld::TouchingPairs() const { return m_impl->touchingPairs; }

void PhysicsWorld::Step(float dt) {
    Impl& w = *m_impl;
    if (w.stepping) throw std::logic_error("PhysicsWorld::Step called from inside a step");
    w.stepping = true;
    w.freeing.swap(w.removed);
    w.Integrate(m_gravity, dt);
    w.Refit(dt);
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
    w.bodies.push_back(&body);
    // Colliders on the object may now meet colliders without a body: look again around them.
    Impl::ForEachCollider(body.Object(), [&](Collider2D& collider) {
        if (collider.m_world != this) return;
        const auto index = static_cast<std::uint32_t>(collider.m_slot);
        if (!w.slots[index].body) w.slots[index].body = &body;
        if (w.slots[index].proxy >= 0) w.MarkMoved(index);
    });
}

void PhysicsWorld::Remove(Body2D& body) {
    if (body.m_world != this) return;
    Impl& w = *m_impl;
    const auto slot = static_cast<std::size_t>(body.m_slot);
    w.bodies[slot] = w.bodies.back();
    w.bodies[slot]->m_slot = static_cast<int>(slot);
    w.bodies.pop_back();
    body.m_world = nullptr;
    body.m_slot = -1;
    Body2D* replacement = w.BodyOf(body.Object(), &body, this);
    Impl::ForEachCollider(body.Object(), [&](Collider2D& collider) {
        if (collider.m_world != this) return;
        Impl::Slot& s = w.slots[static_cast<std::size_t>(collider.m_slot)];
        if (s.body == &body) s.body = replacement;
    });
}

void PhysicsWorld::Add(Collider2D& collider) {
    if (collider.m_world) return;
    Impl& w = *m_impl;
    const std::uint32_t index = w.NewSlot();
    Impl::Slot& s = w.slots[index];
    s.collider = &collider;
    s.object = &collider.Object();
    s.box = collider.GetShape() == Collider2D::Shape::Box;
    s.body = w.BodyOf(*s.object, nullptr, this);
    s.degrees = 0.0f;
    s.xf.SetIdentity();
    collider.m_world = this;
    collider.m_slot = static_cast<int>(index);
    Refresh(collider);
}

void PhysicsWorld::Remove(Collider2D& collider) {
    if (collider.m_world != this) return;
    Impl& w = *m_impl;
    const auto index = static_cast<std::uint32_t>(collider.m_slot);
    w.Leave(index);
    Impl::Slot& s = w.slots[index];
    if (s.touching > 0) w.shapes[index].remains = MakeRemains(*s.object);
    s.collider = nullptr;
    s.removed = true;
    w.removed.push_back(index);
    collider.m_world = nullptr;
    collider.m_slot = -1;
}

void PhysicsWorld::Refresh(Collider2D& collider) {
    if (collider.m_world != this) return;
    Impl& w = *m_impl;
    const auto index = static_cast<std::uint32_t>(collider.m_slot);
    const bool takesPart = collider.IsActiveAndEnabled();
    if (takesPart && w.slots[index].proxy < 0)
        w.Join(index);
    else if (!takesPart)
        w.Leave(index);
}

void PhysicsWorld::Forget(Body2D& body) {
    if (body.m_world != this) return;
    Impl& w = *m_impl;
    const auto slot = static_cast<std::size_t>(body.m_slot);
    w.bodies[slot] = w.bodies.back();
    w.bodies[slot]->m_slot = static_cast<int>(slot);
    w.bodies.pop_back();
    body.m_world = nullptr;
    body.m_slot = -1;
    for (Impl::Slot& s : w.slots)
        if (s.body == &body) s.body = nullptr;
}

void PhysicsWorld::Forget(Collider2D& collider) {
    if (collider.m_world != this) return;
    Impl& w = *m_impl;
    const auto index = static_cast<std::uint32_t>(collider.m_slot);
    w.Leave(index);
    w.slots[index].collider = nullptr;
    w.slots[index].object = nullptr;
    w.slots[index].removed = true;
    w.removed.push_back(index);
    collider.m_world = nullptr;
    collider.m_slot = -1;
}

}  // namespace engine
