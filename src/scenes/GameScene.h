#pragma once
// Builds the game scene: every object, template, screen element and value the game's components
// are set up with. GameScene.cpp assembles the screens in order; each screen is built in
// src/scenes/screens/<screen>/<Screen>Screen.cpp, its tunable numbers beside it in <Screen>Values.h.

#include <string>

namespace engine {
class Engine;
}

namespace scenes {

struct SceneOptions {
    std::string assetDir;  ///< where FishData.tsv and settings.json live
    std::string clipDir;   ///< where the cross-promotion clips are (empty: where the build renders them)
    bool dev = false;      ///< developer shortcuts (free harpoons and money)
};

/// Builds the game scene into a new scene of `engine` and wakes it (the hub's start-up runs).
/// Returns false when a shipped asset is missing or damaged (logged).
bool BuildGameScene(engine::Engine& engine, const SceneOptions& options);

}  // namespace scenes
