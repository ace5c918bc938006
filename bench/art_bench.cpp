// What making the scene's pictures and sounds costs at start: the 45 species, the catch effects,
// the sea and screen pictures, and the sound clips.

#include <benchmark/benchmark.h>

#include "app/App.h"
#include "engine/log/Log.h"
#include "scenes/SoundBank.h"
#include "scenes/art/SceneArt.h"
#include "scenes/art/fish/FishRecipeBook.h"
#include "scenes/art/fish/ParticleArt.h"
#include "scenes/art/fish/SpeciesArt.h"

namespace {

void BM_MakeSpeciesArt(benchmark::State& state) {
    engine::Log log;
    const auto recipes = scenes::art::FishRecipeBook::LoadFromAssets(app::AssetDir(), log);
    for (auto _ : state) benchmark::DoNotOptimize(scenes::art::MakeSpeciesArt(recipes));
}

// Reading and checking the recipe book itself.
void BM_LoadFishRecipeBook(benchmark::State& state) {
    engine::Log log;
    for (auto _ : state)
        benchmark::DoNotOptimize(scenes::art::FishRecipeBook::LoadFromAssets(app::AssetDir(), log));
}
BENCHMARK(BM_LoadFishRecipeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeSpeciesArt)->Unit(benchmark::kMillisecond);

void BM_MakeParticleArt(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(scenes::art::MakeParticleArt());
}
BENCHMARK(BM_MakeParticleArt)->Unit(benchmark::kMillisecond);

void BM_MakeScenePictures(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(scenes::art::MakeScenePictures());
}
BENCHMARK(BM_MakeScenePictures)->Unit(benchmark::kMillisecond);

void BM_MakeSoundBank(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MakeSoundBank());
}
BENCHMARK(BM_MakeSoundBank)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
