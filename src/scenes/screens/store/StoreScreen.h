#pragma once
// The store screen: a box with the money, four tabs and their pages (items: the four baits and the
// full-length guide line; harpoons: the distance upgrade over the five harpoons; boats: the five
// boats; gold: free gold for a rewarded video), the close button, and the store button on the main
// screen that opens it. Every item card shows its price and what it does, greys what the money does
// not cover and marks what is owned and equipped. Values in StoreValues.h.

#include <array>
#include <vector>

#include "engine/render/Picture.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

class StoreManager;

namespace scenes {

class UiBuilder;
namespace art {
struct ScenePictures;
struct ScreensPictures;
struct ShotUiArt;
}  // namespace art

/// What the store screen is built from; every pointer must outlive the scene.
struct StoreInputs {
    engine::GameObject* storePanel = nullptr;  ///< the main screen's store screen, hidden; required
    engine::GameObject* uiParents = nullptr;   ///< the main interface group, for the store button
    engine::ui::Text* storeMoney = nullptr;    ///< the store's money line (UiManager::StoreMoneyText)
    const art::ScenePictures* pictures = nullptr;
    const art::ScreensPictures* screens = nullptr;
    const art::ShotUiArt* shotUi = nullptr;
    /// The boat and harpoon pictures, index 0 to 4 (nullptr: a card without a picture).
    std::array<const engine::render::Picture*, 5> boatPictures{};
    std::array<const engine::render::Picture*, 5> harpoonPictures{};
    /// Holding points of each harpoon, for its card.
    std::array<int, 5> harpoonCapacities{};
};

/// Builds the store into `in.storePanel`, wires every list and text of `store` and registers every
/// StoreManager operation its buttons call (plus the upgrade prompt's "StoreManager.OpenUpgradeStore").
/// Without a store panel nothing is built and an error is logged.
void BuildStoreScreen(UiBuilder& b, StoreManager& store, const StoreInputs& in);

}  // namespace scenes
