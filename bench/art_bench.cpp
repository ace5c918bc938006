// What making the scene's pictures and sounds costs at start: the 45 species, the catch effects,
// the sea and screen pictures, and the four sound clips.

#include <benchmark/benchmark.h>

#include "scenes/SoundBank.h"
#include "scenes/art/SceneArt.h"
#include "scenes/art/fish/ParticleArt.h"
#include "scenes/art/fish/SpeciesArt.h"

namespace {

void BM_MakeSpeciesArt(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(scenes::art::MakeSpeciesArt());
}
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
