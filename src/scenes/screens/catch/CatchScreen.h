#pragma once
// The catch panel, with its scroll view of caught fish, sale value and sell / bait buttons, and the
// money-received pop-up a sale opens. Both go on the canvas over everything built before them.
// Values in CatchValues.h.

namespace engine {
class GameObject;
}

class UiManager;

namespace scenes {

class UiBuilder;
namespace art {
struct ScenePictures;
struct ScreensPictures;
}  // namespace art

/// Builds the catch panel (hidden) on `canvas`, fills `ui`'s catch fields and registers the
/// buttons' operations "UiManager.SellBtn" and "UiManager.BaitBtn".
void BuildCatchPanel(UiBuilder& b, UiManager& ui, engine::GameObject* canvas,
                     const art::ScenePictures& pictures, const art::ScreensPictures& art);

/// Builds the money pop-up (hidden) on `canvas`, fills `ui`'s getMoney fields and registers its
/// button's operation "UiManager.ExitGetMoeny".
void BuildMoneyPopup(UiBuilder& b, UiManager& ui, engine::GameObject* canvas,
                     const art::ScenePictures& pictures, const art::ScreensPictures& art);

}  // namespace scenes
