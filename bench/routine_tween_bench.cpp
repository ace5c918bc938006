// Per-frame cost and allocations of the routine scheduler and the tween manager.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/routine/RoutineFramePool.h"

namespace {
void Tick(engine::Engine& e) {
    e.time.BeginFrame(1.0 / 60.0, e.time.realtimeSinceStartup + 1.0 / 60.0);
}

void BM_TweenAdvance(benchmark::State& state) {
    engine::Engine e;
    engine::Scene& scene = e.NewScene("bench");
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        engine::Transform* t = scene.CreateObject("o")->transform();
        if (i % 2)
            e.tweens.Move(t, {10, 5, 0}, 2.0f)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetEase(engine::Ease::InOutSine);
        else
            e.tweens
                .Float(
                    &values[i], [&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; },
                    3, 1.5f)
                .SetLoops(-1, engine::LoopType::Restart)
                .OnUpdate([] {});
    }
    for (int i = 0; i < 5; ++i) {
        Tick(e);
        e.tweens.Advance();
    }
    const long before = bench::Allocations();
    long frames = 0;
    for (auto _ : state) {
        Tick(e);
        e.tweens.Advance();
        ++frames;
    }
    state.counters["allocs/frame"] = double(bench::Allocations() - before) / double(frames);
    state.counters["active"] = e.tweens.ActiveCount();
}
BENCHMARK(BM_TweenAdvance)->Arg(500);

engine::Routine Looping(int& counter) {
    for (;;) {
        ++counter;
        co_await engine::WaitFrame{};
        co_await engine::WaitSeconds{0.0f};
    }
}

void BM_RoutineResume(benchmark::State& state) {
    engine::Engine e;
    e.NewScene("bench");
    int counter = 0;
    for (int i = 0; i < state.range(0); ++i) e.routines.Start(nullptr, Looping(counter));
    for (int i = 0; i < 5; ++i) {
        Tick(e);
        e.routines.Resume();
    }
    const long before = bench::Allocations();
    long frames = 0;
    for (auto _ : state) {
        Tick(e);
        e.routines.Resume();
        ++frames;
    }
    state.counters["allocs/frame"] = double(bench::Allocations() - before) / double(frames);
}
BENCHMARK(BM_RoutineResume)->Arg(500);

engine::Routine Short(int& counter) {
    ++counter;
    co_await engine::WaitFrame{};
    ++counter;
}

void BM_RoutineStartSteadyState(benchmark::State& state) {
    engine::Engine e;
    e.NewScene("bench");
    int counter = 0;
    for (int i = 0; i < 100; ++i) e.routines.Start(nullptr, Short(counter));
    Tick(e);
    e.routines.Resume();
    const long before = bench::Allocations();
    long starts = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) e.routines.Start(nullptr, Short(counter));
        Tick(e);
        e.routines.Resume();
        starts += 100;
    }
    state.counters["allocs/start"] = double(bench::Allocations() - before) / double(starts);
    state.counters["poolSystemAllocs"] = double(engine::RoutineFramePool::stats().systemAllocations);
}
BENCHMARK(BM_RoutineStartSteadyState);
}  // namespace

BENCHMARK_MAIN();
