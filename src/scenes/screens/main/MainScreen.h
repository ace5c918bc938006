#pragma once
// The main screen: the root canvas, the boat-movement strip under everything, and the main
// interface group with the money badge, the settings button and the distance meter; the store
// screen (hidden) with its money line, which the store screen's builder fills; and the target badges, the
// main screen's and the one shown while aiming. Values in MainValues.h.

namespace engine {
class GameObject;
namespace ui {
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

class UiManager;

namespace scenes {

class UiBuilder;
namespace art {
struct ScenePictures;
struct ScreensPictures;
}  // namespace art

/// What BuildMainScreen made; every pointer lives as long as the scene.
struct MainScreen {
    engine::GameObject* canvas = nullptr;           ///< the root canvas, every screen's parent
    engine::GameObject* movePanel = nullptr;        ///< UiManager::movePanel
    engine::GameObject* uiParents = nullptr;        ///< the main interface group, UiManager::uiParents
    engine::GameObject* settingButton = nullptr;    ///< opens the settings panel
    engine::ui::Text* money = nullptr;              ///< UiManager::MoneyText
    engine::GameObject* storePanel = nullptr;       ///< the store screen, hidden (StoreManager::storePanel)
    engine::ui::Text* storeMoney = nullptr;         ///< UiManager::StoreMoneyText
    engine::ui::Text* meter = nullptr;              ///< UiManager::currentMeterText
    engine::ui::RectTransform* coinIcon = nullptr;  ///< the money badge's coin, where sale coins land
};

/// Builds the canvas and the main screen. The settings button is bound to "SettingPanel.Open",
/// which the settings panel registers (AddSettingManager).
MainScreen BuildMainScreen(UiBuilder& b, const art::ScenePictures& pictures);

/// The target badges: "TargetBadge" in the main interface group and "IngameTarget" (hidden) on the
/// canvas, wired into `ui`'s target fields and reward lines; and the marks over the target fish in
/// the sea (TargetFishMark, seen through the scene's "Main Camera").
void BuildTargetBadges(UiBuilder& b, UiManager& ui, const MainScreen& main,
                       const art::ScenePictures& pictures, const art::ScreensPictures& art);

}  // namespace scenes
