// The CPU cost of drawing one frame of the game scene: the whole sea, the sky, the boat and the main
// screen's interface, after the opening. Headless goes through SDL's software renderer, as
// screenshots do; the window case (only when a display is there, e.g. under xvfb-run) goes through
// the renderer SDL picks for a window, which is OpenGL on Mesa's software rasteriser there, and
// includes the present.
//
// Only the drawing is timed, in CPU time of the whole process (a software GL rasterises on threads
// of its own), with the game's frame run untimed between draws so that fish move and numbers change
// as in play. Reported: CPU time per frame, wall time per frame, draw calls, heap allocations, texts
// rasterised and textures uploaded per drawn frame.
//
//     build/release/bench/render_frame_bench
//     SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1080x1920x24" build/release/bench/render_frame_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "scenes/GameScene.h"

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}
double WallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void RenderFrames(benchmark::State& state, bool window) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / "saltline-bench-render";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        engine::Engine e(true, 1);
        e.log.SetEcho(false);
        e.settings.LoadFile(app::AssetDir() + "/settings.json");
        e.screen = engine::Screen::ForOutput(w, h);
        auto services = app::StartDeviceServices(e, dir.string(), true);
        scenes::SceneOptions options;
        options.assetDir = app::AssetDir();
        engine::render::Renderer renderer(e.log);
        const bool ready = window ? renderer.InitWindow(w, h, "render bench") : renderer.InitHeadless(w, h);
        if (!ready || !scenes::BuildGameScene(e, options)) {
            state.SkipWithError("no renderer or no scene");
            return;
        }
        // The opening's tweens settle, and every picture and text is seen once.
        for (int i = 0; i < 240; ++i) {
            e.RunFrame(1.0 / 60.0);
            if (i % 8 == 0) renderer.Render(*e.scene());
        }
        double cpu = 0.0, wall = 0.0;
        long long allocations = 0;
        std::int64_t frames = 0;
        const engine::render::RenderStats first = renderer.stats();
        for (auto _ : state) {
            e.RunFrame(1.0 / 60.0);
            // The frame thread's: the web module's worker may be sending the access report meanwhile.
            const long long a0 = bench::ThreadAllocations();
            const double c0 = ProcessCpuSeconds(), w0 = WallSeconds();
            renderer.Render(*e.scene());
            renderer.Present();
            const double dc = ProcessCpuSeconds() - c0;
            wall += WallSeconds() - w0;
            allocations += bench::ThreadAllocations() - a0;
            cpu += dc;
            ++frames;
            state.SetIterationTime(dc);
        }
        const double n = static_cast<double>(std::max<std::int64_t>(frames, 1));
        state.counters["cpu_ms"] = 1e3 * cpu / n;
        state.counters["wall_ms"] = 1e3 * wall / n;
        state.counters["draw_calls"] = renderer.stats().drawCalls;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
        // Texts laid out again and pictures uploaded again in the timed frames (a changing number).
        state.counters["texts_per_frame"] =
            static_cast<double>(renderer.stats().textRasterizations - first.textRasterizations) / n;
        state.counters["uploads_per_frame"] =
            static_cast<double>(renderer.stats().textureUploads - first.textureUploads) / n;
    }
    std::filesystem::remove_all(dir);
}

void BM_RenderGameFrameHeadless(benchmark::State& state) {
    RenderFrames(state, false);
}
BENCHMARK(BM_RenderGameFrameHeadless)
    ->Args({390, 844})
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_RenderGameFrameWindow(benchmark::State& state) {
    RenderFrames(state, true);
}
BENCHMARK(BM_RenderGameFrameWindow)
    ->Args({390, 844})
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
