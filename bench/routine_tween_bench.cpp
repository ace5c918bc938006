// Per-frame cost and allocations of the routine scheduler and the tween manager: tweens advanced per
// frame (500, and 100,000 for the cost of one tween where the working set no longer fits a cache),
// and the heap bytes that making a tween takes once the manager has its slots.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/routine/RoutineFramePool.h"

namespace {
void Tick(engine::Engine& e) {
    e.time.BeginFrame(1.0 / 60.0, e.time.realtimeSinceStartup + 1.0 / 60.0);
}

/// One measured frame, out of line so that a profiler can be told to count inside it only
/// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(engine::Engine& e) {
    Tick(e);
    e.tweens.Advance();
}

/// The measured frames of a tween benchmark: the tweens advanced once a frame, with the time per
/// tween, the heap allocations per frame and the tweens still running.
void MeasureTweenFrames(benchmark::State& state, engine::Engine& e, int n) {
    const long before = bench::Allocations();
    long frames = 0;
    for (auto _ : state) {
        MeasuredFrame(e);
        ++frames;
    }
    state.counters["allocs/frame"] = double(bench::Allocations() - before) / double(frames);
    state.counters["active"] = e.tweens.ActiveCount();
    state.counters["ns/tween"] =
        benchmark::Counter(double(frames) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
    MeasureTweenFrames(state, e, n);
}
BENCHMARK(BM_TweenAdvance)->Arg(500)->Arg(100000);

/// Transform tweens only, as the sea makes them (a turn per fish now and then), at 100,000.
void BM_TransformTweenAdvance(benchmark::State& state) {
    engine::Engine e;
    engine::Scene& scene = e.NewScene("bench");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        engine::Transform* t = scene.CreateObject("o")->transform();
        e.tweens.Rotate(t, {0, 0, float(i % 360)}, 1.0f + float(i % 7)).SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (int i = 0; i < 5; ++i) {
        Tick(e);
        e.tweens.Advance();
    }
    MeasureTweenFrames(state, e, n);
}
BENCHMARK(BM_TransformTweenAdvance)->Arg(100000);

/// A game's mix at 100,000: every kind of tween (world and local moves and turns, scales, floats with
/// and without an update callback), every ease, a quarter delayed, a quarter of the transforms under
/// a parent, and both the targets and the slots out of order: the tweens are made for the objects in
/// a stepped order, and half of the slots are freed and made again, as a long session leaves them.
void BM_MixedTweenAdvance(benchmark::State& state) {
    engine::Engine e;
    engine::Scene& scene = e.NewScene("bench");
    const int n = static_cast<int>(state.range(0));
    std::vector<engine::Transform*> targets;
    engine::Transform* holder = scene.CreateObject("holder")->transform();
    holder->localEulerAngles = {0, 0, 30};
    holder->localPosition = {2, 1, 0};
    for (int i = 0; i < n; ++i) {
        engine::GameObject* o = scene.CreateObject("o", i % 4 == 0 ? holder->gameObject() : nullptr);
        targets.push_back(o->transform());
    }
    std::vector<float> values(static_cast<size_t>(n));
    constexpr int kEases = static_cast<int>(engine::Ease::InOutBounce) + 1;
    const auto make = [&](int i) {
        // 7919 is prime and does not divide n, so this visits every target once, spread in memory.
        const int at = static_cast<int>((static_cast<long long>(i) * 7919) % n);
        engine::Transform* t = targets[static_cast<size_t>(at)];
        float* v = &values[static_cast<size_t>(at)];
        const float d = 0.5f + 0.25f * float(i % 9);
        engine::TweenRef r;
        switch (i % 7) {
            case 0:
                r = e.tweens.Move(t, {10, 5, 0}, d);
                break;
            case 1:
                r = e.tweens.LocalMove(t, {-3, 2, 0}, d);
                break;
            case 2:
                r = e.tweens.Rotate(t, {0, 0, float(i % 360)}, d);
                break;
            case 3:
                r = e.tweens.LocalRotate(t, {0, 0, -float(i % 180)}, d);
                break;
            case 4:
                r = e.tweens.Scale(t, {1.5f, 0.5f, 1}, d);
                break;
            case 5:
                r = e.tweens.Float(
                    v, [v] { return *v; }, [v](float x) { *v = x; }, 3, d);
                break;
            default:
                r = e.tweens
                        .Float(
                            v, [v] { return *v; }, [v](float x) { *v = x; }, -2, d)
                        .OnUpdate([] {});
                break;
        }
        r.SetEase(static_cast<engine::Ease>(i % kEases))
            .SetLoops(-1, i % 2 ? engine::LoopType::Yoyo : engine::LoopType::Restart)
            .SetDelay(i % 4 == 1 ? 0.05f : 0.0f);
        return r.handle();
    };
    std::vector<engine::TweenHandle> handles;
    for (int i = 0; i < n; ++i) handles.push_back(make(i));
    for (int i = 0; i < n; i += 2) e.tweens.Kill(handles[static_cast<size_t>(i)]);
    for (int i = 0; i < n; i += 2) make(i);
    for (int i = 0; i < 10; ++i) {  // past the delays
        Tick(e);
        e.tweens.Advance();
    }
    MeasureTweenFrames(state, e, n);
}
BENCHMARK(BM_MixedTweenAdvance)->Arg(100000);

/// Making tweens once the manager has its slots: each frame 1,000 turns are made and the 1,000 of
/// the frame before killed, the way fish turn and are stopped. Reports heap bytes per tween made.
void BM_TweenCreate(benchmark::State& state) {
    engine::Engine e;
    engine::Scene& scene = e.NewScene("bench");
    constexpr int kPerFrame = 1000;
    std::vector<engine::Transform*> targets;
    for (int i = 0; i < kPerFrame; ++i) targets.push_back(scene.CreateObject("o")->transform());
    const auto frame = [&] {
        for (engine::Transform* t : targets) {
            e.tweens.Kill(t);
            e.tweens.Rotate(t, {0, 0, 90}, 0.3f);
        }
        Tick(e);
        e.tweens.Advance();
    };
    for (int i = 0; i < 3; ++i) frame();  // the slots' high-water mark
    const long long bytes = bench::AllocatedBytes();
    const long long allocations = bench::Allocations();
    long made = 0;
    for (auto _ : state) {
        frame();
        made += kPerFrame;
    }
    state.counters["bytes/tween"] = double(bench::AllocatedBytes() - bytes) / double(made);
    state.counters["allocs/tween"] = double(bench::Allocations() - allocations) / double(made);
}
BENCHMARK(BM_TweenCreate);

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
