#pragma once
// The deck: the five boat models under the boat-and-player object and the store that equips them;
// the fisher on the deck with the poses "IsReady" and "Shot", the winch, the five harpoon models
// (each with its firing effect, guide line, equip point and holding points, in the child order the
// game relies on), one rope per harpoon and the rope solver; and the Player that equips them.
// Values in DeckValues.h.

#include <array>
#include <vector>

#include "engine/render/Picture.h"
#include "scenes/art/screens/BoatModelArt.h"

namespace engine {
class GameObject;
namespace animation {
class Animator;
}
}  // namespace engine

class Harpoon;
class Player;
class StoreManager;

namespace scenes {

class UiBuilder;
namespace art {
struct ShotUiArt;
}

/// Number of harpoon models, and of ropes.
inline constexpr int kHarpoonCount = 5;

/// The boat models by index (Boat01 ... Boat05).
using BoatModels = std::array<engine::GameObject*, art::kBoatModelCount>;

/// Builds the boat models under `player` (boat 0 shown until the store restores the equipped one).
BoatModels BuildBoats(UiBuilder& b, engine::GameObject* player,
                      const std::vector<engine::render::Picture>& looks);

/// Adds the StoreManager to `managers` with the boat models it equips, and registers the
/// operations "StoreManager.ActiveBoat" and "StoreManager.CurrentBoatSave" (with a boat index).
StoreManager* AddBoatStore(engine::GameObject* managers, const BoatModels& boats);

/// Where the deck goes in the scene.
struct DeckInputs {
    engine::GameObject* boat = nullptr;  ///< the boat-and-player object (GameManager::Player); required
    /// The boat models (BuildBoats), so the fisher stands on the one shown; empty: he stands at the
    /// first boat's deck height.
    BoatModels boatModels{};
    /// The object the rope solver goes on (the one the camera rig shows when the opening ends);
    /// nullptr: BuildDeck makes one, "RopeSolver", and returns it in Deck::solver.
    engine::GameObject* solver = nullptr;
};

/// What BuildDeck made; every pointer lives as long as the scene.
struct Deck {
    engine::GameObject* boat = nullptr;  ///< DeckInputs::boat
    Harpoon* harpoon = nullptr;  ///< the first harpoon, equipped when the scene starts; GameManager::harpoon
    engine::GameObject* solver = nullptr;              ///< the rope solver's object
    engine::animation::Animator* character = nullptr;  ///< the fisher's animation
    std::array<engine::GameObject*, kHarpoonCount> harpoons{};
    std::array<engine::GameObject*, kHarpoonCount> ropes{};
    const art::ShotUiArt* art = nullptr;  ///< the aiming controls' pictures, owned by the scene
};

/// Builds the deck into `b`'s scene, which must be building (Scene::BeginBuilding). Without
/// `inputs.boat` nothing is built and an error is logged.
Deck BuildDeck(UiBuilder& b, const DeckInputs& inputs);

/// Adds the Player to the deck's boat object with the harpoons and ropes and the upgrade prompt
/// (AimingControls), and registers "Player.GoUpgradeBtnOn", "Player.GoUpgradeBtnOff" and, only
/// with `dev`, "Player.PowerUpgradeTEST2", "Player.DistanceUpgrade" and "Player.EquipHarpoon" (with
/// an index). nullptr when the deck was not built.
Player* AddPlayer(const Deck& deck, engine::GameObject* upgradeTextBox, engine::GameObject* goUpgradeBtn,
                  bool dev);

}  // namespace scenes
