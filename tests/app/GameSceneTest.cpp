// The whole game scene as the app builds it: it builds, logs no error, and every button in it is
// bound to an operation some component registered (or deliberately to none).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "scenes/GameScene.h"

namespace {

// Builds the scene twice, with the developer option off and then on, and walks its component list
// afterwards. The build has to return true and leave no Error line among the log lines the engine
// keeps. Each button that names an operation is then looked up in the engine's operation registry.
class GameSceneBuild : public ::testing::TestWithParam<bool> {};

TEST_P(GameSceneBuild, EveryButtonBindingResolves) {
    const bool dev = GetParam();
    // A bool prints as 0 or 1 here, so the two builds get folders ending in "-0" and "-1" and
    // share no saved data.
    const auto dir = std::filesystem::temp_directory_path() / ("saltline-game-scene-" + std::to_string(dev));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Engine e(true, 1);
    e.log.SetEcho(false);
    e.settings.LoadFile(app::AssetDir() + "/settings.json");
    app::StartDeviceServices(e, dir.string(), true);
    scenes::SceneOptions options;
    options.assetDir = app::AssetDir();
    options.dev = dev;

    EXPECT_TRUE(scenes::BuildGameScene(e, options));
    for (const engine::LogLine& line : e.log.Lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    int buttons = 0;
    for (const engine::Component* c : e.scene()->components())
        if (const auto* button = dynamic_cast<const engine::ui::Button*>(c)) {
            ++buttons;
            // A button with an empty operation is bound to none: it is counted but not looked up.
            if (!button->operation.empty()) {
                EXPECT_TRUE(e.operations.Has(button->operation))
                    << button->gameObject()->name << " is bound to " << button->operation;
            }
        }
    // Without this floor a scene with no buttons would pass, since the loop would check nothing.
    EXPECT_GT(buttons, 10) << "the scene's screens were built";
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Builds, GameSceneBuild, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Dev" : "Release";
                         });

}  // namespace
