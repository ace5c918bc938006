#pragma once
// The aiming controls: the aiming area with its pad, knob and cancel mark, the retrieve button, the
// bait note, the aiming hint and the upgrade prompt, and the Controller wired to them and to the
// deck. Values in AimingValues.h.

namespace engine {
class GameObject;
}

class Controller;

namespace scenes {

class UiBuilder;
struct Deck;

/// What BuildAimingControls made; every pointer lives as long as the scene.
struct AimingControls {
    Controller* controller = nullptr;              ///< on the aiming area; GameManager::controller
    engine::GameObject* aimArea = nullptr;         ///< the touch area the controller sits on
    engine::GameObject* upgradeTextBox = nullptr;  ///< the upgrade prompt's bubble (Player::upgradeTextBox)
    engine::GameObject* goUpgradeBtn = nullptr;    ///< the upgrade prompt's button (Player::goUpgradeBtn)
};

/// Builds the controls on `canvas`, wired to `deck` (BuildDeck; its first harpoon is the one the
/// controller starts with). The aiming area, the retrieve button, the bait note and the pad are put
/// just below the main interface group `uiParents`, so its buttons and every panel stay on top of
/// them; the hint and the prompt join `uiParents` (without it, the canvas). Registers
/// "Controller.GetHarpoon" and "Controller.ResetHarpoon". Without `canvas` or a built deck nothing
/// is built and an error is logged.
AimingControls BuildAimingControls(UiBuilder& b, const Deck& deck, engine::GameObject* canvas,
                                   engine::GameObject* uiParents);

}  // namespace scenes
