#pragma once
// Builds the shot into the game scene: the fisher on the boat with the poses "IsReady" and "Shot",
// the five harpoon models (each with its firing effect, guide line, equip point and holding points,
// in the child order the game relies on), one rope per harpoon and the rope solver, the aiming area
// with its pad, knob and cancel mark, the retrieve button, the bait note, the aiming hint and the
// upgrade prompt. The controller and the player come wired to all of it.
//
// Every value of the shot that the game's rules leave open is in ShotScene.cpp, with its reason.

#include <array>

namespace engine {
class GameObject;
class Scene;
namespace animation {
class Animator;
}
}  // namespace engine

class Controller;
class Harpoon;
class Player;

namespace scenes {

/// Number of harpoon models, and of ropes.
inline constexpr int kHarpoonCount = 5;

/// Where the shot goes in the scene.
struct ShotSceneInputs {
    engine::GameObject* boat = nullptr;       ///< the boat-and-player object (GameManager::Player)
    engine::GameObject* canvas = nullptr;     ///< the screens' root canvas
    engine::GameObject* uiParents = nullptr;  ///< the main interface group (the hint and the prompt join it)
    bool dev = false;                         ///< developer shortcuts (SceneOptions::dev)
    /// The boat models by index (ScreensSceneParts::boats), so the fisher stands on the one shown;
    /// empty: he stands at the first boat's deck height.
    std::array<engine::GameObject*, 5> boatModels{};
    /// The object the rope solver goes on (the one the camera rig shows when the opening ends);
    /// nullptr: BuildShot makes one, "RopeSolver", and returns it in Shot::solver.
    engine::GameObject* solver = nullptr;
};

/// What BuildShot made; every pointer lives as long as the scene.
struct Shot {
    Controller* controller = nullptr;  ///< on the aiming area; GameManager::controller
    Player* player = nullptr;          ///< on the boat object; GameManager::playerClass
    Harpoon* harpoon = nullptr;  ///< the first harpoon, equipped when the scene starts; GameManager::harpoon
    engine::GameObject* solver =
        nullptr;  ///< the rope solver's object; the camera rig shows it after the opening
    engine::animation::Animator* character = nullptr;  ///< the fisher's animation
    engine::GameObject* aimArea = nullptr;             ///< the touch area the controller sits on
    std::array<engine::GameObject*, kHarpoonCount> harpoons{};
    std::array<engine::GameObject*, kHarpoonCount> ropes{};
};

/// Builds the shot into `scene`, which must be building (Scene::BeginBuilding). `inputs.boat` and
/// `inputs.canvas` are required (without either nothing is built and an error is logged);
/// without `uiParents` the hint and the prompt go on the canvas. The aiming area, the retrieve
/// button, the bait note and the pad are put just below the main interface group, so its buttons
/// and every panel stay on top of them. Registers the scene-bound operations "Controller.GetHarpoon",
/// "Controller.ResetHarpoon", "Player.GoUpgradeBtnOn", "Player.GoUpgradeBtnOff" and, only with
/// `dev`, "Player.PowerUpgradeTEST2", "Player.DistanceUpgrade" and "Player.EquipHarpoon" (with an index).
Shot BuildShot(engine::Scene& scene, const ShotSceneInputs& inputs);

}  // namespace scenes
