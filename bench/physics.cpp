// Physics queries and stepping. Allocations are counted at malloc level (which sees
// operator new and Bullet's allocator alike); the target during a fight is zero.
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/AllocationReport.h"
#include "support/Check.h"

#include <array>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace engine;

constexpr int kGround = 8, kPlayer = 10, kEnemy = 11;
constexpr float kStep = 0.02f;

// 100 bodies in a 10 × 10 grid, boxes, spheres and capsules on two layers, over a ground.
struct HundredBodies {
    Scene scene;
    PhysicsWorld& world = scene.AddSubsystem<PhysicsWorld>();

    HundredBodies() {
        auto& ground = scene.CreateObject("ground");
        ground.layer = kGround;
        ground.transform().SetPosition({0.f, -0.5f, 0.f});
        ground.AddComponent<BoxCollider>(Vec3(40.f, 1.f, 40.f));
        for (int i = 0; i < 100; ++i) {
            auto& o = scene.CreateObject("body");
            o.layer = i % 2 ? kPlayer : kEnemy;
            o.transform().SetPosition({float(i % 10) * 1.2f - 6.f, 0.5f, float(i / 10) * 1.2f - 6.f});
            if (i % 3 == 0)
                o.AddComponent<BoxCollider>(Vec3(0.8f));
            else if (i % 3 == 1)
                o.AddComponent<SphereCollider>(0.4f);
            else
                o.AddComponent<CapsuleCollider>(0.3f, 1.f);
            o.AddComponent<Rigidbody>().SetUseGravity(false);
        }
        scene.Frame(kStep);
    }
};

std::array<Vec3, 64> ProbePoints() {
    std::array<Vec3, 64> p{};
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = {float(int(i * 7 % 13)) - 6.f, 0.5f, float(int(i * 5 % 11)) - 5.f};
    return p;
}

void ReportAllocations(benchmark::State& state, long allocations) {
    state.counters["allocs_per_op"] = benchmark::Counter(double(allocations) / double(state.iterations()));
    if (allocations != 0)
        bench::Fail(state, "allocated on the heap");
}

void BM_OverlapSphere100(benchmark::State& state) {
    HundredBodies w;
    const auto points = ProbePoints();
    std::array<Collider*, 10> buffer{};
    size_t i = 0;
    long found = 0;
    bench::AllocationTally queries;
    queries.Count([&] {
        for (auto _ : state) {
            found += w.world.OverlapSphereNonAlloc(points[i++ % points.size()], 2.5f, buffer, 1u << kEnemy);
            benchmark::DoNotOptimize(buffer.data());
        }
    });
    ReportAllocations(state, queries.allocations);
    state.counters["hits_per_op"] = benchmark::Counter(double(found) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OverlapSphere100);

void BM_Raycast100(benchmark::State& state) {
    HundredBodies w;
    const auto points = ProbePoints();
    size_t i = 0;
    long hits = 0;
    bench::AllocationTally queries;
    queries.Count([&] {
        for (auto _ : state) {
            const Vec3 target = points[i++ % points.size()];
            const Vec3 origin{target.x * 0.3f, 0.5f, -12.f};
            const auto hit = w.world.Raycast(origin, target - origin, 30.f, (1u << kPlayer) | (1u << kEnemy));
            hits += hit.has_value();
            benchmark::DoNotOptimize(hit);
        }
    });
    ReportAllocations(state, queries.allocations);
    state.counters["hit_ratio"] = benchmark::Counter(double(hits) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Raycast100);

void BM_Linecast100(benchmark::State& state) {
    HundredBodies w;
    const auto points = ProbePoints();
    size_t i = 0;
    bench::AllocationTally queries;
    queries.Count([&] {
        for (auto _ : state) {
            // A projectile's sweep of one step: short segments among the bodies.
            const Vec3 a = points[i++ % points.size()] + Vec3(0.55f, 0.f, 0.f);
            const auto hit = w.world.Linecast(a, a + Vec3(0.f, 0.f, 0.3f), 1u << kPlayer);
            benchmark::DoNotOptimize(hit);
        }
    });
    ReportAllocations(state, queries.allocations);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Linecast100);

// Drives its body forward every physics step, as a unit does.
class Driver : public Component {
public:
    Rigidbody* rb = nullptr;
    Vec3 velocity{0.f};
    std::array<Collider*, 10> found{};
    bool queries = false;
    std::uint32_t enemyMask = 0;

protected:
    void OnPhysicsStep() override {
        rb->SetVelocity(velocity);
        if (!queries)
            return;
        PhysicsWorld& w = *PhysicsWorld::Find(scene());
        const Vec3 p = transform().position();
        benchmark::DoNotOptimize(w.OverlapSphereNonAlloc(p, 3.f, found, enemyMask));
        benchmark::DoNotOptimize(
            w.Raycast(p + Vec3(0.f, 0.1f, 0.f), transform().forward(), 0.45f, 1u << gameObject().layer));
    }
};

// 48 boxes, 24 a side, driving at each other over a ground.
//   arg 0: solver iterations
//   arg 1: 0 = units rest on a simulated ground under gravity; 1 = no gravity and the ground
//          is left to queries (its layer collides with nothing)
//   arg 2: 1 = each unit also runs a sphere overlap and a ray every step
//   arg 3: unit shape, 0 = box, 1 = sphere
// Every unit keeps pushing forward, so the two sides end in one scrum: the worst case.
void BM_Fight48(benchmark::State& state) {
    const int iterations = int(state.range(0));
    const bool queryGround = state.range(1) != 0;
    const bool queries = state.range(2) != 0;
    const bool spheres = state.range(3) != 0;
    Scene scene;
    auto& world = scene.AddSubsystem<PhysicsWorld>();
    world.SetSolverIterations(iterations);
    if (queryGround) {
        world.SetGravity(Vec3(0.f));
        for (int l = 0; l < kLayerCount; ++l)
            world.IgnoreLayerCollision(kGround, l);
    }
    auto& ground = scene.CreateObject("ground");
    ground.layer = kGround;
    ground.transform().SetPosition({0.f, -0.5f, 0.f});
    ground.AddComponent<BoxCollider>(Vec3(20.f, 1.f, 20.f));
    for (int i = 0; i < 48; ++i) {
        const bool player = i < 24;
        auto& o = scene.CreateObject("unit");
        o.layer = player ? kPlayer : kEnemy;
        const int k = i % 24;
        o.transform().SetPosition({float(k % 6) * 1.1f - 3.f, 0.5f,
                                   (player ? -4.f : 4.f) + float(k / 6) * (player ? -1.1f : 1.1f)});
        if (!player)
            o.transform().SetRotation(math::Euler(0.f, 180.f, 0.f));
        if (spheres)
            o.AddComponent<SphereCollider>(0.4f);
        else
            o.AddComponent<BoxCollider>(Vec3(0.8f));
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto& d = o.AddComponent<Driver>();
        d.rb = &rb;
        d.velocity = o.transform().forward();
        d.queries = queries;
        d.enemyMask = 1u << (player ? kEnemy : kPlayer);
    }
    for (int i = 0; i < 200; ++i) // warm: contacts formed, pools grown
        scene.Frame(kStep);
    bench::AllocationTally steps;
    {
        const bench::ObservedAllocations traced(bench::TraceObserver());
        steps.Count([&] {
            for (auto _ : state)
                scene.Frame(kStep); // one frame of 0.02 s holds exactly one physics step
        });
    }
    ReportAllocations(state, steps.allocations);
    state.counters["x_real_time"] =
        benchmark::Counter(double(state.iterations()) * kStep, benchmark::Counter::kIsRate);
    state.counters["touching_pairs"] = benchmark::Counter(double(world.touchingPairCount()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Fight48)
    ->ArgNames({"solver", "query_ground", "queries", "spheres"})
    ->Args({10, 0, 0, 0})
    ->Args({4, 0, 0, 0})
    ->Args({10, 1, 0, 0})
    ->Args({4, 1, 0, 0})
    ->Args({4, 1, 1, 0})
    ->Args({4, 1, 1, 1});

} // namespace

SLOTFRONT_BENCHMARK_MAIN()
