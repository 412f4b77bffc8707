// What one game tick costs as the number of moving trigger bodies grows, against the bare
// Box2D world step we chose not to use, and how many heap allocations a steady tick makes.
//
//   BM_SceneTick/N        one Scene::Tick of N bodies: each a Body2D (gravity scale 0, moving),
//                         a BoxCollider and a small component whose routine flips the velocity
//                         every half second; laid out on a grid so that neighbours keep meeting
//   BM_B2WorldStep/N      b2World::Step(1/60, 8, 3) of the same N bodies as dynamic sensor bodies,
//                         their velocities flipped every 30 steps the same way
//   BM_SceneTickAllocs/N  allocations per tick over 1000 ticks, after 300 ticks of warm-up
//
// "per_body" is the time of one tick over N; "pairs_per_body" the broad phase's tracked pairs
// over N (a grid's edges make it a little lower for small N), "touching" the contacts at the end.
//
// Global operator new and malloc are replaced with counting versions in this binary only
// (AllocationCounter.h):
// "allocs_per_tick" counts operator new (the engine and the game's C++ code), "mallocs_per_tick"
// counts every malloc, Box2D's own b2Alloc included.
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>


namespace {

using engine::Vec2;

constexpr float TickLength = 1.0f / 60.0f;
constexpr float Spacing = 1.6f;  // boxes of 1 with gaps of 0.6: neighbours drifting together meet

struct Layout {
    Vec2 position;
    Vec2 velocity;
};

// The same grid and velocities for both worlds, from a fixed little generator.
std::vector<Layout> MakeLayout(int count) {
    std::vector<Layout> layout;
    layout.reserve(static_cast<std::size_t>(count));
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    std::uint32_t state = 12345u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);  // [0, 1)
    };
    auto speed = [&] {
        const float magnitude = 0.5f + next();
        return next() < 0.5f ? -magnitude : magnitude;
    };
    for (int i = 0; i < count; ++i) {
        const Vec2 position{static_cast<float>(i % columns) * Spacing, static_cast<float>(i / columns) * Spacing};
        const float vx = speed();
        const float vy = speed();
        layout.push_back({position, {vx, vy}});
    }
    return layout;
}

// The game-like part of each body: a routine that turns it back every half second.
class Shuttle : public engine::Component {
public:
    void OnFirstFrame() override {
        m_body = GetComponent<engine::Body2D>();
        StartRoutine(TurnBack());
    }

private:
    engine::Routine TurnBack() {
        while (true) {
            co_await engine::WaitSeconds{0.5f};
            m_body->SetVelocity(m_body->Velocity() * -1.0f);
        }
    }

    engine::Body2D* m_body = nullptr;
};

std::unique_ptr<engine::Scene> MakeScene(int count) {
    engine::Time::Reset(TickLength);
    auto scene = std::make_unique<engine::Scene>();
    for (const Layout& l : MakeLayout(count)) {
        engine::SceneObject& object = scene->CreateObject("Shuttle");
        object.SetTag("Obstacle");
        object.GetTransform().SetPosition({l.position.x, l.position.y, 0.0f});
        auto& body = object.AddComponent<engine::Body2D>();
        body.gravityScale = 0.0f;
        body.SetVelocity(l.velocity);
        object.AddComponent<engine::BoxCollider>();
        object.AddComponent<Shuttle>();
    }
    return scene;
}

constexpr int WarmUpTicks = 300;

void BM_SceneTick(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    auto scene = MakeScene(count);
    for (int i = 0; i < WarmUpTicks; ++i) scene->Tick();
    const std::int64_t newsBefore = bench::NewCount();
    for (auto _ : state) scene->Tick();
    const std::int64_t news = bench::NewCount() - newsBefore;
    state.counters["per_body"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_tick"] = benchmark::Counter(static_cast<double>(news), benchmark::Counter::kAvgIterations);
    state.counters["touching"] = static_cast<double>(scene->Physics().TouchingPairs());
    state.counters["pairs_per_body"] = static_cast<double>(scene->Physics().TrackedPairs()) / count;
}
BENCHMARK(BM_SceneTick)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_B2WorldStep(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    b2World world(b2Vec2(0.0f, 0.0f));
    std::vector<b2Body*> bodies;
    bodies.reserve(static_cast<std::size_t>(count));
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    for (const Layout& l : MakeLayout(count)) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.gravityScale = 0.0f;
        def.position.Set(l.position.x, l.position.y);
        def.linearVelocity.Set(l.velocity.x, l.velocity.y);
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.density = 1.0f;
        fixture.isSensor = true;
        body->CreateFixture(&fixture);
        bodies.push_back(body);
    }
    int steps = 0;
    auto step = [&] {
        world.Step(TickLength, 8, 3);
        if (++steps % 30 == 0)
            for (b2Body* body : bodies) body->SetLinearVelocity(-body->GetLinearVelocity());
    };
    for (int i = 0; i < WarmUpTicks; ++i) step();
    for (auto _ : state) step();
    state.counters["per_body"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["touching"] = static_cast<double>(world.GetContactCount());
}
BENCHMARK(BM_B2WorldStep)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SceneTickAllocs(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    constexpr int CountedTicks = 1000;
    for (auto _ : state) {
        auto scene = MakeScene(count);
        for (int i = 0; i < WarmUpTicks; ++i) scene->Tick();
        const std::int64_t news = bench::NewCount();
        const std::int64_t mallocs = bench::MallocCount();
        for (int i = 0; i < CountedTicks; ++i) scene->Tick();
        // Both read before the counters are written: adding a counter allocates.
        const std::int64_t newsDuring = bench::NewCount() - news;
        const std::int64_t mallocsDuring = bench::MallocCount() - mallocs;
        state.counters["allocs_per_tick"] = static_cast<double>(newsDuring) / CountedTicks;
        state.counters["mallocs_per_tick"] = static_cast<double>(mallocsDuring) / CountedTicks;
    }
}
BENCHMARK(BM_SceneTickAllocs)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
