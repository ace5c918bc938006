// What the sky and the far scenery add to a frame of the game scene: the sky track, the three
// parallax strips, the seven drifting objects and the sea's tint (update), and the sky behind the
// world with the strips and drifters drawn (render, headless at 540 x 960 on SDL's software
// renderer). Each is measured with the sky and scenery on (arg 1) and off (arg 0: the director and
// the scenery deactivated, no sky material), so the difference is their cost; the render also with
// the sky only (2) and the scenery only (3). Allocations per frame are counted too.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Painter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkyMaterial.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/GameScene.h"

namespace {

/// The game scene after eight seconds of play (the opening over, the idle view up), with the sky
/// and scenery on or off.
struct Game {
    std::filesystem::path dir;
    engine::Engine e{true, 1};

    /// `what`: 0 neither, 1 both, 2 the sky only, 3 the scenery only.
    Game(const char* name, std::int64_t what) : dir(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        e.log.SetEcho(false);
        e.settings.LoadFile(app::AssetDir() + "/settings.json");
        app::StartDeviceServices(e, dir.string(), true);
        scenes::SceneOptions options;
        options.assetDir = app::AssetDir();
        ok = scenes::BuildGameScene(e, options);
        if (ok && (what == 0 || what == 3)) {
            if (engine::GameObject* o = e.scene()->Find("SkyDirector")) o->SetActive(false);
            e.scene()->skybox = nullptr;
        }
        if (ok && (what == 0 || what == 2))
            if (engine::GameObject* o = e.scene()->Find("Scenery")) o->SetActive(false);
        for (int i = 0; i < 8 * 60; ++i) e.RunFrame(1.0 / 60.0);
    }
    ~Game() { std::filesystem::remove_all(dir); }
    bool ok = false;
};

void BM_SkySceneryUpdate(benchmark::State& state) {
    Game g("saltline-bench-sky-update", state.range(0));
    if (!g.ok) state.SkipWithError("scene did not build");
    const long long before = bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        g.e.RunFrame(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SkySceneryUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SkySceneryRender(benchmark::State& state) {
    Game g("saltline-bench-sky-render", state.range(0));
    if (!g.ok) state.SkipWithError("scene did not build");
    engine::render::Renderer renderer(g.e.log);
    if (!renderer.InitHeadless(540, 960)) state.SkipWithError("no headless renderer");
    renderer.Render(*g.e.scene());  // uploads every texture once
    const long long before = bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        renderer.Render(*g.e.scene());
        ++frames;
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SkySceneryRender)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

/// The sky alone, as the idle view sees it (the horizon a quarter down the screen): no sky (arg
/// -1); the sky drawn as one world sprite of a gradient over the sea's width, as before the sky
/// material (-2); the sky material at "_Blend" arg / 100 (0: one picture; 50: both, mixed); or
/// with the blend moving every frame, so that the mix is made again each frame (101, the worst
/// case: the game's transitions move it by one 8-bit step every dozen frames or so).
void BM_SkyAlone(benchmark::State& state) {
    engine::Engine e(true, 1);
    e.log.SetEcho(false);
    engine::Scene& scene = e.NewScene("sky");
    engine::GameObject* cam = scene.CreateObject("Main Camera");
    cam->transform()->localPosition = {0.0f, -6.0f, -20.0f};
    cam->AddComponent<engine::render::Camera>();
    engine::render::Picture first("first", 360, 240), second("second", 360, 240);
    engine::render::Painter(first).Clear(engine::render::Rgb(0x88BBEE));
    engine::render::Painter(second).Clear(engine::render::Rgb(0xEE9966));
    engine::render::SkyMaterial sky("Sky", &first, &second);
    engine::render::Picture gradient("gradient", 4, 256);
    engine::render::Painter(gradient).Clear(engine::render::Rgb(0x88BBEE));
    const std::int64_t arg = state.range(0);
    if (arg == -2) {
        engine::GameObject* obj = scene.CreateObject("Sky");
        obj->transform()->localPosition = {130.0f, 22.5f, 0.0f};
        auto* sprite = obj->AddComponent<engine::render::SpriteRenderer>();
        sprite->sprite = &gradient;
        sprite->size = {420.0f, 45.0f};
    } else if (arg >= 0) {
        sky.SetFloat("_Blend", static_cast<float>(std::min<std::int64_t>(arg, 100)) / 100.0f);
        scene.skybox = &sky;
    }
    engine::render::Renderer renderer(e.log);
    if (!renderer.InitHeadless(540, 960)) state.SkipWithError("no headless renderer");
    renderer.Render(scene);
    int frame = 0;
    for (auto _ : state) {
        if (arg == 101) sky.SetFloat("_Blend", 0.2f + 0.6f * static_cast<float>(++frame % 2));
        renderer.Render(scene);
    }
}
BENCHMARK(BM_SkyAlone)->Arg(-1)->Arg(-2)->Arg(0)->Arg(50)->Arg(101)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
