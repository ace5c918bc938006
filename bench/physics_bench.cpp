// The physics step under the sea's load: 2,000 kinematic fish with trigger capsules (a fifth with a
// shield collider on a child) swimming by transform and turning round by mirroring at the sea's
// ends, a harpoon flying through them and the static surface trigger. Reports time per 50 Hz step,
// heap allocations per step (operator new and Box2D's own allocations) and the contact load.
// Variants: fish that see each other (every pair near enough is a Box2D contact) and fish that
// leave their own category out of their mask (only harpoon, shield and surface pairs remain).

#include <benchmark/benchmark.h>
#include <box2d/b2_settings.h>

#include <cstdlib>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Rigidbody.h"

// Box2D allocates through these (its block and stack allocators fall back to them); defining them
// here takes the place of the library's, so its allocations are counted too.
namespace {
std::atomic<long long> gBox2dAllocations{0};
}
void* b2Alloc_Default(int32 size) {
    gBox2dAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(static_cast<std::size_t>(size > 0 ? size : 1));
}
void b2Free_Default(void* mem) {
    std::free(mem);
}

namespace {

using engine::GameObject;
using namespace engine::physics;

constexpr std::uint16_t kFishBit = 0x0002;

long long AllAllocations() {
    return bench::Allocations() + gBox2dAllocations.load(std::memory_order_relaxed);
}

/// A sea of fish in six depth bands under one pool parent per level, as the game lays it out.
struct Sea {
    engine::Engine engine{true, 1};
    std::vector<engine::Transform*> fish;
    std::vector<float> speed;  // signed: the heading along x
    engine::Transform* harpoon = nullptr;
    float harpoonX = -100.0f;

    Sea(int count, bool fishSeeFish) {
        engine::Scene& scene = engine.NewScene("sea");
        engine.random.Seed(7);
        GameObject* levels[6];
        for (int lv = 0; lv < 6; ++lv) levels[lv] = scene.CreateObject("FishParent");
        for (int i = 0; i < count; ++i) {
            const int lv = i % 6;
            GameObject* f = scene.CreateObject("FISH_LV1_001", levels[lv]);
            f->tag = "FISH";
            const float size = 0.6f + 0.25f * static_cast<float>(lv);
            f->transform()->localPosition = {engine.random.Range(-100.0f, 100.0f),
                                             engine.random.Range(-10.0f * (lv + 1), -10.0f * lv - 1.0f),
                                             0.0f};
            f->transform()->localScale = {size, size, 1.0f};
            f->AddComponent<Rigidbody>();
            auto* body = f->AddComponent<CapsuleCollider>();
            body->size = {2.0f, 0.8f};
            body->horizontal = true;
            if (!fishSeeFish) {
                body->categoryBits = kFishBit;
                body->maskBits = static_cast<std::uint16_t>(0xFFFF & ~kFishBit);
            }
            if (i % 5 == 0) {
                GameObject* shield = scene.CreateObject("Shield", f);
                shield->tag = "SHIELD";
                shield->transform()->localPosition = {0.9f, 0.0f, 0.0f};
                auto* plate = shield->AddComponent<BoxCollider>();
                plate->size = {0.3f, 0.7f};
                if (!fishSeeFish) {
                    plate->categoryBits = kFishBit;
                    plate->maskBits = static_cast<std::uint16_t>(0xFFFF & ~kFishBit);
                }
            }
            fish.push_back(f->transform());
            speed.push_back(engine.random.Range(1.0f, 4.0f) * (i % 2 ? 1.0f : -1.0f));
        }
        GameObject* h = scene.CreateObject("Harpoon");
        h->tag = "HARPOON";
        h->AddComponent<Rigidbody>();
        h->AddComponent<CapsuleCollider>()->size = {0.2f, 1.5f};
        harpoon = h->transform();
        GameObject* surface = scene.CreateObject("Surface");
        surface->tag = "SURFACE";
        surface->transform()->localPosition = {0.0f, 0.5f, 0.0f};
        surface->AddComponent<BoxCollider>()->size = {400.0f, 1.0f};
        for (int i = 0; i < 100; ++i) Step();  // warm up: every fixture made, Box2D's pools grown
    }

    /// What the fish and the harpoon do between two steps, then the step itself.
    void Step() {
        const float dt = engine.time.fixedDeltaTime;
        for (std::size_t i = 0; i < fish.size(); ++i) {
            engine::Transform* t = fish[i];
            t->localPosition.x += speed[i] * dt;
            if ((t->localPosition.x > 100.0f && speed[i] > 0) ||
                (t->localPosition.x < -100.0f && speed[i] < 0)) {
                speed[i] = -speed[i];
                t->localScale.x = -t->localScale.x;  // turns round by mirroring, as the fish do
            }
        }
        harpoonX = harpoonX > 100.0f ? -100.0f : harpoonX + 40.0f * dt;  // a shot across the sea
        harpoon->localPosition = {harpoonX, -25.0f, 0.0f};
        engine.physics.FixedStep(dt);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Sea sea(static_cast<int>(state.range(0)), state.range(1) != 0);
    long long triggers = 0;
    std::int64_t steps = 0;
    const long long before = AllAllocations();
    for (auto _ : state) {
        sea.Step();
        triggers += sea.engine.physics.LastStepTriggerCount();
        ++steps;
    }
    const double n = static_cast<double>(steps);
    state.counters["allocs_per_step"] = static_cast<double>(AllAllocations() - before) / n;
    state.counters["colliders"] = sea.engine.physics.ColliderCount();
    state.counters["contacts"] = sea.engine.physics.ContactCount();
    state.counters["triggers_per_step"] = static_cast<double>(triggers) / n;
}
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"fish", "fishSeeFish"})
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->Args({500, 1})
    ->Unit(benchmark::kMicrosecond);

/// Swims its object along x by transform every frame; the game's fish do the same in Update.
class Swimmer : public engine::Cloneable<Swimmer> {
public:
    float speed = 2.0f;
    const char* TypeName() const override { return "Swimmer"; }

protected:
    void Update() override {
        engine::Transform* t = transform();
        t->localPosition.x += speed * engine().time.deltaTime;
        if ((t->localPosition.x > 100.0f && speed > 0) || (t->localPosition.x < -100.0f && speed < 0)) {
            speed = -speed;
            t->localScale.x = -t->localScale.x;
        }
    }
};

void BM_FrameWithSwimmingSea(benchmark::State& state) {
    // The whole frame at 60 fps: fish moved in Update, physics in frame step 2.
    Sea sea(2000, true);
    for (std::size_t i = 0; i < sea.fish.size(); ++i)
        sea.fish[i]->gameObject()->AddComponent<Swimmer>()->speed = sea.speed[i];
    for (int i = 0; i < 60; ++i) sea.engine.RunFrame(1.0 / 60.0);
    const long long before = AllAllocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        sea.engine.RunFrame(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllAllocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWithSwimmingSea)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
