// The sea headless: the start-up population swimming, turning, checking its heading every 0.3 s of
// real time and stepping the physics world, as in play. Reports time per frame, time per fish and
// heap allocations per frame (zero once running), with the game's 359 fish and with 10 and 100
// times as many, so that the cost per fish can be seen to stay flat; after the runs a summary
// gives each size's cost per fish against the game's sea (1x).
//
// The larger seas are the game's sea stacked in depth, one copy of the population per 70-unit
// layer: fish keep their home's depth for life, so every layer stays as crowded as the game's sea.
// Crowding 100 times the fish into the same water would measure the broad phase's pair count, which
// grows with density, not the cost of a fish.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "AllocationCounter.h"
#include "app/App.h"
#include "engine/core/Engine.h"
#include "game/core/FishData.h"
#include "game/core/GoogleSheetManager.h"
#include "game/core/OP.h"
#include "game/hub/GameManager.h"
#include "game/hunting/Fish.h"
#include "scenes/GameScene.h"
#include "scenes/screens/sea/SeaScreen.h"
#include "sdk/Services.h"

namespace {

/// A sea with `times` x the start-up population (and a pool `times` x as large to hold it).
struct FilledSea {
    engine::Engine engine{true, 1};
    FishData catalogue;
    GameManager* gm = nullptr;
    int fish = 0;

    explicit FilledSea(int times) {
        engine.log.SetEcho(false);
        catalogue.LoadTsv(app::AssetDir() + "/FishData.tsv", engine.log);
        engine::Scene& scene = engine.NewScene("sea");
        scene.BeginBuilding();
        scenes::SeaOptions options;
        options.fishCopyMultiplier = times;
        options.art =
            scenes::MakeSeaArt(scenes::art::FishRecipeBook::LoadFromAssets(app::AssetDir(), engine.log));
        const scenes::Sea sea = scenes::BuildSea(scene, catalogue, options);
        auto* sheets = scene.CreateObject("Managers")->AddComponent<GoogleSheetManager>();
        sheets->FishInfo = &catalogue;
        gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->googleSheetManager = sheets;
        gm->Op = sea.pool;
        scene.FinishBuilding();
        if (!sea.pool->built()) {  // the hub's start-up does this once it includes the sea
            sea.pool->Initialized();
            gm->CreateFish();
            gm->StartRoutine(gm->Respawn());
        }
        for (int i = 1; i < times; ++i) gm->CreateFish();
        int k = 0;
        for (engine::Component* c : scene.components()) {
            auto* f = dynamic_cast<Fish*>(c);
            if (!f || !f->isActiveAndEnabled()) continue;
            const float down = kLayerDepth * static_cast<float>(k++ % times);
            f->transform()->Translate(glm::vec3(0.0f, -down, 0.0f), true);
            f->startPos.y -= down;
        }
        fish = k;
        // Settle: the routine and tween slots reach their high-water marks once the home points have
        // begun to move (30 to 100 s in), so play two minutes first. Coarse steps make that quick; a
        // physics step per frame is enough for fish that only follow their transforms.
        engine.time.SetFixedDeltaTime(1.0f / 3.0f);
        for (int i = 0; i < 3 * 130; ++i) engine.RunFrame(1.0 / 3.0);
        engine.time.SetFixedDeltaTime(GameManager::kNormalFixedDeltaTime);
        for (int i = 0; i < 300; ++i) engine.RunFrame(1.0 / 60.0);
    }

    static constexpr float kLayerDepth = 70.0f;
};

/// What each size measured, for the summary.
struct SeaFigures {
    int fish = 0;
    double usPerFrame = 0.0, nsPerFish = 0.0, allocsPerFrame = 0.0;
};
std::map<int, SeaFigures>& Figures() {
    static std::map<int, SeaFigures> figures;
    return figures;
}

/// One measured frame, out of line so that a profiler can be told to count inside it only
/// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(engine::Engine& engine) {
    engine.RunFrame(1.0 / 60.0);
}

void BM_SeaFrame(benchmark::State& state) {
    const int times = static_cast<int>(state.range(0));
    auto owned = std::make_unique<FilledSea>(times);
    FilledSea& sea = *owned;
    long long allocations = 0;  // counted around the frame only, not the benchmark's own bookkeeping
    std::int64_t frames = 0;
    long long lookups = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const long long before = bench::Allocations();
        MeasuredFrame(sea.engine);
        allocations += bench::Allocations() - before;
        lookups += sea.engine.physics.LastStepQueryCount();
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SeaFigures& f = Figures()[times];
    f.fish = sea.fish;
    f.usPerFrame = 1e6 * seconds / static_cast<double>(frames);
    f.nsPerFish = 1e9 * seconds / static_cast<double>(frames) / sea.fish;
    f.allocsPerFrame = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["fish"] = sea.fish;
    state.counters["us_per_frame"] = f.usPerFrame;
    state.counters["ns_per_fish"] = f.nsPerFish;
    state.counters["allocs_per_frame"] = f.allocsPerFrame;
    state.counters["routines"] = static_cast<double>(sea.engine.routines.ActiveCount());
    state.counters["tweens"] = sea.engine.tweens.ActiveCount();
    // What the frame walks over: every component the sea holds, against the ones it calls.
    state.counters["components"] = static_cast<double>(sea.engine.scene()->components().size());
    state.counters["updated"] = static_cast<double>(sea.engine.scene()->updateWalkSize());
    // Broad-phase look-ups in a frame's last step (a frame at 60 Hz is about one step).
    state.counters["lookups"] = static_cast<double>(lookups) / static_cast<double>(frames);
    // Taking the 100x scene down would cost minutes: the scene stops every component's routines
    // one by one, each a walk over every routine slot. The process ends right after anyway.
    if (times >= 100) (void)owned.release();
}
// Each size runs once (fixed iterations), so no sea is built twice.
BENCHMARK(BM_SeaFrame)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeaFrame)->Arg(10)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeaFrame)->Arg(100)->Iterations(30)->Unit(benchmark::kMicrosecond);

/// Building the sea and filling it: what the start-up pays once.
void BM_SeaBuildAndFill(benchmark::State& state) {
    for (auto _ : state) {
        FishData catalogue;
        engine::Engine e(true, 1);
        e.log.SetEcho(false);
        catalogue.LoadTsv(app::AssetDir() + "/FishData.tsv", e.log);
        engine::Scene& scene = e.NewScene("sea");
        scene.BeginBuilding();
        scenes::SeaOptions options;
        options.assetDir = app::AssetDir();
        const scenes::Sea sea = scenes::BuildSea(scene, catalogue, options);
        auto* sheets = scene.CreateObject("Managers")->AddComponent<GoogleSheetManager>();
        sheets->FishInfo = &catalogue;
        auto* gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->googleSheetManager = sheets;
        gm->Op = sea.pool;
        scene.FinishBuilding();
        if (!sea.pool->built()) {
            sea.pool->Initialized();
            gm->CreateFish();
        }
        benchmark::DoNotOptimize(gm->currentFishLv1Count);
    }
}
BENCHMARK(BM_SeaBuildAndFill)->Unit(benchmark::kMillisecond)->Iterations(3);

/// One line per size: its cost per fish, and that cost against the game's sea.
void PrintSummary() {
    const std::map<int, SeaFigures>& figures = Figures();
    const auto one = figures.find(1);
    if (figures.empty()) return;
    std::printf("\nsea    fish  us/frame  ns/fish  allocs/frame  ns/fish vs 1x\n");
    for (const auto& [times, f] : figures) {
        std::printf("%3dx %7d %9.1f %8.1f %13.2f", times, f.fish, f.usPerFrame, f.nsPerFish,
                    f.allocsPerFrame);
        if (one != figures.end() && one->second.nsPerFish > 0.0)
            std::printf(" %14.2f", f.nsPerFish / one->second.nsPerFish);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
