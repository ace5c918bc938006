// The rope alone: one line with its harpoon, at the game's lengths, per frame of one fixed step (the
// physics world's step with the joint, the chain's step and the drawn curve). Two cases: a harpoon in
// flight dragging the line out (kinematic end, chain stretched), and one hanging on the line after a
// knock (simulated end, the joint holding it, the chain swinging slack and taut).

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeSolver.h"

namespace {

struct RopeScene {
    engine::Engine e{true, 1};
    engine::physics::Rigidbody* body = nullptr;
    engine::GameObject* harpoon = nullptr;

    explicit RopeScene(bool hanging) {
        engine::Scene& scene = e.NewScene("rope");
        scene.BeginBuilding();
        engine::GameObject* solver = scene.CreateObject("Solver");
        solver->AddComponent<engine::rope::RopeSolver>();
        engine::GameObject* boat = scene.CreateObject("Boat");
        harpoon = scene.CreateObject("Harpoon");
        harpoon->transform()->localPosition = {-3.0f, -8.0f, 0.0f};
        body = harpoon->AddComponent<engine::physics::Rigidbody>();
        body->mass = 12.0f;
        body->gravityScale = 1.0f;
        body->linearDamping = 1.5f;
        body->isKinematic = !hanging;
        engine::GameObject* ropeObject = scene.CreateObject("Rope", solver);
        ropeObject->AddComponent<engine::render::LineRenderer>();
        auto* rope = ropeObject->AddComponent<engine::rope::Rope>();
        rope->anchor = boat->transform();
        rope->end = harpoon->transform();
        rope->restLength = 6.0f;  // the game's line, with its soft spring
        rope->stiffness = 3.0f;
        rope->springDamping = 3.5f;
        scene.FinishBuilding();
    }
    void Frame(int i) {
        if (body->isKinematic) {
            const float t = static_cast<float>(i % 60) / 60.0f;  // a 1-second flight out, again and again
            harpoon->transform()->localPosition = {-3.0f - 20.0f * t, -8.0f - 30.0f * t, 0.0f};
        } else if (i % 90 == 0) {
            body->AddImpulse({60.0f, 100.0f});  // a shield's knock: slack, then taut again
        }
        e.RunFrame(e.time.fixedDeltaTime);
    }
};

void BM_RopeFrame(benchmark::State& state) {
    RopeScene s(state.range(0) != 0);
    int i = 0;
    for (; i < 120; ++i) s.Frame(i);
    for (auto _ : state) s.Frame(i++);
}
BENCHMARK(BM_RopeFrame)->Arg(0)->Arg(1)->ArgName("hanging")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
