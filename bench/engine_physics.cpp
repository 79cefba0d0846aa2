// Cost of the physics the game leans on: bursts of ray casts against a level-sized set of
// colliders, one physics step full of moving trigger volumes, and the once-per-frame
// sample of the ground under the pointer that path drawing makes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace {

using namespace Engine;

// 500 colliders on a 25 x 20 grid under a level root: boxes, spheres and capsules.
void BuildColliderField(World& world) {
    Transform& root = world.CreateGameObject("Level").transform();
    for (int i = 0; i < 500; ++i) {
        GameObject& go = world.CreateGameObject("C", &root);
        go.transform().SetLocalPosition(
            {static_cast<float>(i % 25) * 2 - 25, 0, static_cast<float>(i / 25) * 2 - 20});
        go.SetLayer(8 + i % 4);
        switch (i % 3) {
            case 0:
                go.AddComponent<BoxCollider>().SetSize({1.5f, 1, 1.5f});
                break;
            case 1:
                go.AddComponent<SphereCollider>().SetRadius(0.7f);
                break;
            default:
                go.AddComponent<CapsuleCollider>().SetRadius(0.5f);
                break;
        }
    }
}

// 10,000 rays from above aimed at random points of the field, against two of its layers.
void BM_TenThousandRaycastsAgainst500Colliders(benchmark::State& state) {
    World world;
    BuildColliderField(world);
    const bool autoSync = state.range(0) != 0;
    Physics::SetAutoSyncTransforms(autoSync);
    Physics::SyncTransforms();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-26, 24), z(-21, 19);
    std::vector<Ray> rays;
    for (int i = 0; i < 10000; ++i)
        rays.emplace_back(Vector3{x(random), 20, z(random)},
                          Vector3{x(random) * 0.1f, -20, z(random) * 0.1f});
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        RaycastHit hit;
        for (const Ray& ray : rays) hits += Physics::Raycast(ray, hit, 100, (1 << 8) | (1 << 9));
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.counters["per_ray"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 10000,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_TenThousandRaycastsAgainst500Colliders)
    ->ArgName("autoSync")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

// Counts the trigger calls it hears.
class Counter : public Component {
public:
    int* calls = nullptr;
    void OnTriggerEnter(Collider&) override { ++*calls; }
    void OnTriggerExit(Collider&) override { ++*calls; }
};

// 300 trigger spheres circling through a ring of 30 capsule volumes; each iteration moves
// every sphere by its transform and runs one physics step with its trigger calls.
void BM_StepWith300MovingTriggerSpheresAnd30Capsules(benchmark::State& state) {
    World world;
    int calls = 0;
    for (int i = 0; i < 30; ++i) {
        GameObject& go = world.CreateGameObject("Capsule");
        const float a = static_cast<float>(i) / 30 * 2 * Mathf::PI;
        go.transform().SetPosition({std::cos(a) * 10, 0, std::sin(a) * 10});
        go.AddComponent<CapsuleCollider>().SetIsTrigger(true);
        go.AddComponent<Counter>().calls = &calls;
    }
    std::vector<Transform*> spheres;
    for (int i = 0; i < 300; ++i) {
        GameObject& go = world.CreateGameObject("Sphere");
        auto& c = go.AddComponent<SphereCollider>();
        c.SetRadius(0.3f);
        c.SetIsTrigger(true);
        go.AddComponent<Counter>().calls = &calls;
        spheres.push_back(&go.transform());
    }
    PhysicsWorld& physics = world.System<PhysicsWorld>();
    long long step = 0;
    for (auto _ : state) {
        ++step;
        for (std::size_t i = 0; i < spheres.size(); ++i) {
            const float a =
                static_cast<float>(i) / 300 * 2 * Mathf::PI + static_cast<float>(step) * 0.01f;
            const float r = 9 + static_cast<float>(i % 5) * 0.5f;
            spheres[i]->SetPosition(
                {std::cos(a) * r, static_cast<float>(i % 3) - 1, std::sin(a) * r});
        }
        physics.FixedStep(0.02f);
    }
    state.counters["calls_per_step"] = static_cast<double>(calls) / static_cast<double>(step);
    state.counters["pairs"] = physics.triggerPairCount();
}
BENCHMARK(BM_StepWith300MovingTriggerSpheresAnd30Capsules)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

// A level as path drawing sees it: a 10 x 20 grid of ground blocks (layer 8), four walls
// (layer 11), 30 enemies with two trigger volumes each, a hero with its start-tap target,
// and a perspective camera looking down on it. Per frame: the pointer moved, then the
// ground ray through it and, on a miss, the wall ray — what a stroke samples each frame.
void BM_PointerToGroundSamplePerFrame(benchmark::State& state) {
    World world;
    Transform& level = world.CreateGameObject("Level").transform();
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 10; ++col) {
            GameObject& block = world.CreateGameObject("Ground", &level);
            block.SetLayer(8);
            block.transform().SetLocalPosition(
                {-4.5f + static_cast<float>(col), -0.5f, -9.5f + static_cast<float>(row)});
            block.AddComponent<BoxCollider>();
        }
    const Vector3 walls[] = {
        {0, 0.5f, 10.5f}, {0, 0.5f, -10.5f}, {5.5f, 0.5f, 0}, {-5.5f, 0.5f, 0}};
    for (const Vector3& p : walls) {
        GameObject& wall = world.CreateGameObject("Wall", &level);
        wall.SetLayer(11);
        wall.SetTag("Wall");
        wall.transform().SetLocalPosition(p);
        wall.AddComponent<BoxCollider>().SetSize(p.x == 0 ? Vector3{12, 1, 1} : Vector3{1, 1, 22});
    }
    for (int i = 0; i < 30; ++i) {
        GameObject& enemy = world.CreateGameObject("Enemy", &level);
        enemy.transform().SetLocalPosition(
            {-4 + static_cast<float>(i % 5) * 2, 1, -8 + static_cast<float>(i / 5) * 3});
        enemy.AddComponent<CapsuleCollider>().SetIsTrigger(true);
        auto& fuzzy = enemy.AddComponent<CapsuleCollider>();
        fuzzy.SetRadius(1);
        fuzzy.SetIsTrigger(true);
    }
    GameObject& hero = world.CreateGameObject("Hero", &level);
    hero.AddComponent<CapsuleCollider>().SetIsTrigger(true);
    GameObject& tap = world.CreateGameObject("StartTap", &hero.transform());
    tap.SetLayer(12);
    tap.AddComponent<SphereCollider>().SetIsTrigger(true);
    GameObject& cam = world.CreateGameObject("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 18, -8});
    cam.transform().SetEulerAngles({60, 0, 0});
    cam.AddComponent<Camera>();
    world.Step();

    int frame = 0, grounded = 0;
    for (auto _ : state) {
        ++frame;
        const float t = static_cast<float>(frame) * 0.05f;
        Input::InjectMove({540 + std::cos(t) * 400, 1170 + std::sin(t) * 900});
        Input::system().PollInput();
        const Ray ray = Camera::main()->ScreenPointToRay(Input::mousePosition());
        RaycastHit hit;
        if (Physics::Raycast(ray, hit, 100, 1 << 8))
            ++grounded;
        else
            benchmark::DoNotOptimize(Physics::Raycast(ray, hit, 100, 1 << 11));
        benchmark::DoNotOptimize(hit);
    }
    state.counters["ground_share"] = static_cast<double>(grounded) / frame;
}
BENCHMARK(BM_PointerToGroundSamplePerFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

}  // namespace
