#pragma once
// The catch panel, with its scroll view of caught fish, sale value and sell / bait buttons, and the
// money-received pop-up a sale opens. Both go on the canvas over everything built before them.
// Values in CatchValues.h.

namespace engine {
class GameObject;
}

class CatchPopup;
class UiManager;

namespace scenes {

class UiBuilder;
namespace art {
struct ScenePictures;
struct ScreensPictures;
}  // namespace art

/// Builds the catch panel (hidden) on `canvas`, fills `ui`'s catch fields and registers the
/// buttons' operations "UiManager.SellBtn" and "UiManager.BaitBtn". Gives `pictureTemplate` (the
/// pool's catch picture, before the pool copies it) its name line, value tag and target mark, and
/// builds the coins a sale sends to the money badge (`ui.saleCoinTo` is the caller's to set).
void BuildCatchPanel(UiBuilder& b, UiManager& ui, engine::GameObject* canvas,
                     engine::GameObject* pictureTemplate, const art::ScenePictures& pictures,
                     const art::ScreensPictures& art);

/// The world's "+N" pop-ups over each catch (CatchPopup), hidden until a catch shows one.
CatchPopup* BuildCatchPopups(UiBuilder& b);

/// Builds the money pop-up (hidden) on `canvas`, fills `ui`'s getMoney fields and registers its
/// button's operation "UiManager.ExitGetMoeny".
void BuildMoneyPopup(UiBuilder& b, UiManager& ui, engine::GameObject* canvas,
                     const art::ScenePictures& pictures, const art::ScreensPictures& art);

}  // namespace scenes
