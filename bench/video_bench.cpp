// The cost of a cross-promotion clip per frame: decoding and converting one Theora frame (the
// build's own 160 x 160 clips, and a larger clip for scale), and the player's work in a 60 fps frame
// (a 24 fps clip converts a frame in two frames of three and skips the third).

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/render/Picture.h"
#include "engine/video/TheoraDecoder.h"
#include "engine/video/TheoraWriter.h"
#include "engine/video/VideoPlayer.h"

namespace {

using engine::render::Picture;

const std::string kBuildClip = std::string(SALTLINE_CLIP_DIR) + "/reef-rush.ogv";

/// A moving gradient clip of `side` pixels, written once per size.
std::string MovingClip(int side) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("saltline-bench-" + std::to_string(side) + ".ogv"))
            .string();
    if (std::filesystem::exists(path)) return path;
    engine::video::TheoraWriter writer;
    if (!writer.Open(path, side, side, 30)) return path;
    Picture frame("frame", side, side);
    for (int i = 0; i < 60; ++i) {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const auto r = static_cast<std::uint32_t>((x + i * 4) & 0xFF);
                const auto g = static_cast<std::uint32_t>((y * 2 + i) & 0xFF);
                const auto b = static_cast<std::uint32_t>(128 + 100 * std::sin((x + y + i * 3) * 0.05));
                frame.Set(x, y, r << 24 | g << 16 | b << 8 | 0xFF);
            }
        writer.WriteFrame(frame);
    }
    writer.Close();
    return path;
}

void DecodeFrames(benchmark::State& state, const std::string& path, bool convert = true) {
    engine::video::TheoraDecoder decoder;
    if (!decoder.Open(path)) {
        state.SkipWithError(("cannot open " + path + ": " + decoder.error()).c_str());
        return;
    }
    Picture out;
    while (decoder.NextFrame(&out)) {
    }
    decoder.Rewind();
    const long long before = bench::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        if (!decoder.NextFrame(&out, convert)) {
            decoder.Rewind();
            decoder.NextFrame(&out, convert);
        }
        benchmark::DoNotOptimize(out.pixels().data());
        ++frames;
    }
    // Read before the counters are filled in: their map allocates.
    const long long allocations = bench::Allocations() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
    state.counters["pixels"] = decoder.width() * decoder.height();
}

void BM_DecodeBuildClip(benchmark::State& state) {
    DecodeFrames(state, kBuildClip);
}
BENCHMARK(BM_DecodeBuildClip)->Unit(benchmark::kMicrosecond);
/// The same without the conversion to pixels: what a frame the player skips costs.
void BM_DecodeBuildClipUnconverted(benchmark::State& state) {
    DecodeFrames(state, kBuildClip, false);
}
BENCHMARK(BM_DecodeBuildClipUnconverted)->Unit(benchmark::kMicrosecond);

void BM_DecodeLargeClip(benchmark::State& state) {
    DecodeFrames(state, MovingClip(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_DecodeLargeClip)->Arg(320)->Arg(540)->Unit(benchmark::kMicrosecond);

/// One 60 fps game frame of the player showing the build's clip.
void BM_PlayerFrame(benchmark::State& state) {
    engine::Engine e(true, 1);
    auto* player = e.NewScene("bench").CreateObject("Screen")->AddComponent<engine::video::VideoPlayer>();
    const engine::video::VideoClip clip{"reef-rush", kBuildClip};
    player->SetClip(&clip);
    player->Play();
    if (!player->isPlaying()) {
        state.SkipWithError("the build's clip does not play");
        return;
    }
    player->Advance(4.0);  // past a loop, so every buffer has its size
    const long long before = bench::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        player->Advance(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
