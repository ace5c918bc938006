// The game scene with a damaged sky timeline: one error line names the file, the line and the
// fault, the day sky stays up, still, and the game plays on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/App.h"
#include "app/StateDump.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "scenes/GameScene.h"

namespace {

namespace fs = std::filesystem;

// Copies the assets to a temporary folder, replaces the sky timeline there with one naming an
// unknown material, then builds the scene from the copy and runs it. The log, the scene's skybox
// and the state dump must then agree that the day sky is up with no clip playing.
TEST(SkyScene, ADamagedTimelineLeavesTheDaySkyAndOneErrorLine) {
    const fs::path dir = fs::temp_directory_path() / ("saltline-sky-scene-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "assets");
    fs::create_directories(dir / "data");
    // Takes only the files directly in the asset folder; subfolders are not copied.
    for (const auto& entry : fs::directory_iterator(app::AssetDir()))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / "assets" / entry.path().filename());
    const std::string timeline = (dir / "assets" / "SkyCycle.timeline").string();
    // The unknown name is on the fourth line written, hence ":4:" in the expected error. The
    // temporary stream closes at the end of this statement, so the text is on disk before the
    // build reads it.
    std::ofstream(timeline, std::ios::trunc)
        << "timeline SkyCycle 600\ntrack SkyboxBlenderTrack Sky\nclip Day 0 240\n"
           "  skyboxBlender Sunny\n";

    engine::Engine e(true, 1);
    e.log.SetEcho(false);
    e.settings.LoadFile(app::AssetDir() + "/settings.json");
    app::StartDeviceServices(e, (dir / "data").string(), true);
    scenes::SceneOptions options;
    options.assetDir = (dir / "assets").string();
    ASSERT_TRUE(scenes::BuildGameScene(e, options));
    // Two seconds of play; an error logged again on each frame would push the count past 1.
    for (int i = 0; i < 120; ++i) e.RunFrame(1.0 / 60.0);

    int errors = 0;
    for (const engine::LogLine& line : e.log.Lines()) {
        if (line.level != engine::LogLevel::Error) continue;
        ++errors;
        EXPECT_EQ(line.text, "Sky timeline: " + timeline +
                                 ":4: clip 'Day': no sky material named 'Sunny'; the day sky stays");
    }
    EXPECT_EQ(errors, 1);
    ASSERT_NE(e.scene()->skybox, nullptr);
    EXPECT_EQ(e.scene()->skybox->name, "DaySky");
    const nlohmann::json state = app::BuildState(e);
    EXPECT_EQ(state["sky"]["blend"], 0.0);
    EXPECT_TRUE(state["sky"]["clip"].is_null());
    EXPECT_EQ(state["scenery"]["layers"].size(), 3u);
    fs::remove_all(dir);
}

}  // namespace
