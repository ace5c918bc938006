// The full game scene with a harpoon in flight through a dense band: every fish of the sea swimming,
// turning and checking every 0.3 s, physics stepping, and the harpoon catching on its way. Only the
// frames of the flight are timed; aiming, the pull back and the sale between shots are not.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "AllocationCounter.h"
#include "app/App.h"
#include "engine/core/Engine.h"
#include "game/hub/GameManager.h"
#include "game/core/OP.h"
#include "game/hunting/Controller.h"
#include "game/progress/UiManager.h"
#include "scenes/GameScene.h"

namespace {

using Phase = Controller::Phase;
constexpr double kFrame = 1.0 / 60.0;

void Frames(engine::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.RunFrame(kFrame);
}

/// Packs extra level-2 fish into the water the shot crosses, so each flight meets a crowd.
void MakeDenseBand(GameManager& gm, engine::Random& random, int count) {
    const std::vector<OP::Queue*>* queues = gm.Op->LevelQueues(2);
    if (!queues || queues->empty()) return;
    for (int i = 0; i < count; ++i) {
        OP::Queue* q = (*queues)[static_cast<size_t>(i) % queues->size()];
        gm.Op->DequeueObject(*q, {random.Range(-6.0f, 6.0f), random.Range(-11.0f, -3.0f), 0.0f});
    }
}

void BM_HarpoonFlightThroughDenseBand(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "saltline-bench-shot";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Engine e(true, 1);
    e.log.SetEcho(false);
    e.settings.LoadFile(app::AssetDir() + "/settings.json");
    app::StartDeviceServices(e, dir.string(), true);
    scenes::SceneOptions options;
    options.assetDir = app::AssetDir();
    if (!scenes::BuildGameScene(e, options)) {
        state.SkipWithError("scene did not build");
        return;
    }
    GameManager& gm = *GameManager::instance;
    Frames(e, 300);  // the opening
    MakeDenseBand(gm, e.random, static_cast<int>(state.range(0)));

    std::int64_t flightFrames = 0, caught = 0;
    long long allocations = 0;
    double flightSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        // Aim a little to the left and charge fully, then let go.
        e.events.QueuePointer(engine::ui::PointerAction::Down, {540, 750});
        e.events.QueuePointer(engine::ui::PointerAction::Move, {470, 720});
        Frames(e, 66);
        e.events.QueuePointer(engine::ui::PointerAction::Up, {470, 720});
        e.RunFrame(kFrame);
        const long long before = bench::Allocations();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        while (gm.controller->phase() == Phase::Flying) {
            e.RunFrame(kFrame);
            ++flightFrames;
        }
        flightSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        allocations += bench::Allocations() - before;
        // Pull it in, sell the catch, and let the sea settle before the next shot.
        Frames(e, 10);
        gm.controller->GetHarpoon();
        Frames(e, 90);
        if (gm.uiManager->getFishPanelOpen()) {
            ++caught;
            gm.uiManager->SellBtn();
        }
        Frames(e, 90);
        state.ResumeTiming();
    }
    state.counters["flight_frames"] = static_cast<double>(flightFrames);
    state.counters["us_per_flight_frame"] =
        flightFrames ? flightSeconds * 1e6 / static_cast<double>(flightFrames) : 0.0;
    state.counters["allocs_per_flight_frame"] =
        flightFrames ? static_cast<double>(allocations) / static_cast<double>(flightFrames) : 0.0;
    state.counters["catches_brought_in"] = static_cast<double>(caught);
}
BENCHMARK(BM_HarpoonFlightThroughDenseBand)->Arg(120)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
