#pragma once
// Builds the game scene: every object, template, screen element and value the game's components
// are set up with. GameScene.cpp assembles the screens in order; each screen is built in
// src/scenes/screens/<screen>/<Screen>Screen.cpp, its tunable numbers beside it in <Screen>Values.h.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Picture.h"
#include "engine/scene/SceneLoad.h"

namespace engine {
class Engine;
}

struct SoundBank;

namespace scenes {

struct SceneOptions {
    std::string assetDir;  ///< where FishData.tsv and settings.json live
    std::string clipDir;   ///< where the cross-promotion clips are (empty: where the build renders them)
    bool dev = false;      ///< developer shortcuts (free harpoons and money)
};

namespace art {
struct ScenePictures;
struct ScreensPictures;
class FishRecipeBook;
}  // namespace art
struct SeaArt;

/// What the game scene draws and synthesises before its objects are made: the work of the load's
/// worker thread.
struct GameSceneArt {
    std::shared_ptr<art::ScenePictures> pictures;
    std::shared_ptr<SoundBank> sounds;
    std::shared_ptr<const SeaArt> sea;
    std::shared_ptr<art::ScreensPictures> screens;
    std::shared_ptr<std::vector<engine::render::Picture>> boats;  ///< by boat index
};
/// Draws every picture and makes every clip. Touches no engine service, so it may run on any
/// thread (a few hundred milliseconds in a release build).
void MakeGameSceneArt(GameSceneArt& out, const art::FishRecipeBook& recipes);

/// Builds the game scene into a new scene of `engine` and wakes it (the hub's start-up runs).
/// Returns false when a shipped asset is missing or damaged (logged).
bool BuildGameScene(engine::Engine& engine, const SceneOptions& options);

/// The game scene as a background load: the files read now, the art drawn on the worker, the
/// objects made in slices between frames (SceneLoad.h).
engine::SceneLoadJob GameSceneJob(engine::Engine& engine, const SceneOptions& options);

}  // namespace scenes
