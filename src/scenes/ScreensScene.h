#pragma once
// Builds the screens of the catch into the game scene: the catch panel with its scroll view of
// caught fish, sale value and sell / bait buttons; the target badge on the main screen and the one
// shown while aiming; the target-clear panel with its five stars; the money-received pop-up. It
// also gives the sea's bait templates their behaviour, puts the five boat models under the
// boat-and-player object and adds the store that equips them.
//
// Every value these screens are set up with, and that the game's rules leave open, is in
// ScreensScene.cpp with its reason.

#include <array>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class StoreManager;
class UiManager;

namespace scenes {

struct Sea;
namespace art {
struct ScenePictures;
}

/// What BuildScreensScene builds on. Every pointer must be set and outlive the scene.
struct ScreensSceneInputs {
    engine::GameObject* canvas = nullptr;     ///< the root canvas: the panels go on top of what it holds
    engine::GameObject* uiParents = nullptr;  ///< the main interface group: the target badge joins it
    engine::GameObject* managers = nullptr;   ///< the object the StoreManager joins
    engine::GameObject* player = nullptr;     ///< the boat-and-player object: the boat models go under it
    const art::ScenePictures* pictures = nullptr;  ///< the scene's panel and coin pictures
    const Sea* sea = nullptr;                      ///< species pictures and bait templates
};

/// What BuildScreensScene made. Every pointer lives as long as the scene.
struct ScreensSceneParts {
    StoreManager* storeManager = nullptr;  ///< on `managers`; set GameManager::storeManager to it
    /// The boat models by index (Boat01 ... Boat05), children of `player`; boat 0 shown.
    std::array<engine::GameObject*, 5> boats{};
};

/// Builds into `scene`, which must be building (Scene::BeginBuilding) and must already hold the
/// sea (BuildSea: its bait templates get their behaviour here, before the pool copies them).
/// Fills the catch, target and money-pop-up fields of `uiManager` and its species pictures, and
/// registers the screens' operations (the buttons' and the scenario scripts'). A missing input is
/// logged and its part left out.
ScreensSceneParts BuildScreensScene(engine::Scene& scene, UiManager& uiManager,
                                    const ScreensSceneInputs& inputs);

}  // namespace scenes
