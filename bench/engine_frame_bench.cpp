// The engine's frame under load: 2,000 components updating, 2,000 routines waiting and 500 tweens
// running. Reports time per frame and heap allocations per frame (zero once running), and the time
// from nothing to the first frame of the real game scene headless.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "AllocationCounter.h"
#include "app/App.h"
#include "engine/core/Engine.h"
#include "scenes/GameScene.h"

namespace {

/// A typical small behaviour: bobs its object and now and then waits in a routine.
class Bobber : public engine::Cloneable<Bobber> {
public:
    const char* TypeName() const override { return "Bobber"; }
    float phase = 0.0f;

protected:
    // Starts Idle() once per object, so the number of waiting routines equals the number of
    // Bobbers.
    void Start() override { StartRoutine(Idle()); }
    void Update() override {
        phase += engine().time.deltaTime;
        transform()->localPosition.y = 0.1f * phase;
        // The wrap comes after the position is written, so y climbs to just past 1.0 (0.1 * 10)
        // and drops back near 0 on the next update.
        if (phase > 10.0f) phase = 0.0f;
    }

private:
    // Never returns: each pass waits, resumes and waits again, which keeps the routine count
    // steady while frames are measured. The wait is worked out anew from x on each pass: x = 0
    // gives 0.5 s and x = 499 gives 0.999 s, so wake-ups spread over many frames instead of
    // falling on one.
    engine::Routine Idle() {
        for (;;)
            co_await engine::WaitSeconds{0.5f + 0.001f * static_cast<float>(transform()->localPosition.x)};
    }
};

// An engine already in its steady state once constructed, so that a benchmark measures running
// frames and not the setup.
struct LoadedEngine {
    engine::Engine engine{true, 1};
    LoadedEngine(int components, int tweens) {
        engine::Scene& scene = engine.NewScene("bench");
        for (int i = 0; i < components; ++i) {
            engine::GameObject* obj = scene.CreateObject("obj");
            // Sets the wait that Idle() derives from x. With 2,000 components, four objects share
            // each value from 0 to 499.
            obj->transform()->localPosition.x = static_cast<float>(i % 500);
            obj->AddComponent<Bobber>();
        }
        for (int i = 0; i < tweens; ++i) {
            engine::GameObject* obj = scene.CreateObject("tweened");
            // Endless back-and-forth loops keep the tweens from finishing, so the load does not
            // shrink during the measurement.
            engine.tweens.Move(obj->transform(), {10.0f, static_cast<float>(i), 0.0f}, 4.0f)
                .SetLoops(-1, engine::LoopType::Yoyo);
        }
        // 120 frames are 2 s of game time, twice the longest wait of 0.999 s, so the routines have
        // also resumed before counting begins.
        for (int i = 0; i < 120; ++i) engine.RunFrame(1.0 / 60.0);  // settle: every routine started
    }
};

void BM_EngineFrame(benchmark::State& state) {
    LoadedEngine loaded(2000, 500);
    engine::Engine& e = loaded.engine;
    // Taken after the constructor's warm-up, which leaves its allocations out. The total covers
    // all threads, not just this one.
    const long long before = bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        e.RunFrame(1.0 / 60.0);
        ++frames;
    }
    const long long allocations = bench::Allocations() - before;
    state.counters["routines"] = static_cast<double>(e.routines.ActiveCount());
    state.counters["tweens"] = static_cast<double>(e.tweens.ActiveCount());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

/// What the app does before the first frame: settings, the device's services, the game scene.
bool StartGame(engine::Engine& e, const std::filesystem::path& dir) {
    e.log.SetEcho(false);
    e.settings.LoadFile(app::AssetDir() + "/settings.json");
    app::StartDeviceServices(e, dir.string(), true);
    scenes::SceneOptions options;
    options.assetDir = app::AssetDir();
    return scenes::BuildGameScene(e, options);
}

void BM_StartToFirstFrameHeadless(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "saltline-bench-start";
    for (auto _ : state) {
        // Clears what the previous iteration saved, so each start begins from an empty directory.
        // This runs inside the timed loop.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Engine e(true, 1);
        if (!StartGame(e, dir)) state.SkipWithError("scene did not build");
        e.RunFrame(1.0 / 60.0);
        benchmark::DoNotOptimize(e.time.frameCount);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToFirstFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GameSceneFrameHeadless(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "saltline-bench-frame";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Engine e(true, 1);
    if (!StartGame(e, dir)) state.SkipWithError("scene did not build");
    // One second of game time passes before the count is read, which keeps scene building and the
    // first frames out of allocs_per_frame.
    for (int i = 0; i < 60; ++i) e.RunFrame(1.0 / 60.0);
    const long long before = bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        e.RunFrame(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameSceneFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
