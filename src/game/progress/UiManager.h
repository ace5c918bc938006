#pragma once
// The in-game screens outside the store and the fish book: the money display, the main interface
// group, the boat-movement touch area and the distance meter. (The catch panel, target display and
// money pop-up join as the shot comes into the game.)

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

class UiManager : public engine::Cloneable<UiManager> {
public:
    engine::GameObject* uiParents = nullptr;  ///< main interface group; active = ready for input
    engine::GameObject* movePanel = nullptr;  ///< touch area for boat movement
    engine::ui::Text* currentMeterText = nullptr;
    engine::ui::Text* MoneyText = nullptr;
    engine::ui::Text* StoreMoneyText = nullptr;

    /// Start-up: the distance meter (the target pictures follow once the player exists).
    void Initialized();
    /// Writes the money with thousands grouped into both money texts and saves "MONEY".
    void SetMoneyText();
    void UIALLOFF();
    void UIALLON();
    void MovePanelOFF();
    void MovePanelON();
    /// Whether the main interface group is up; no aim starts while it is not.
    bool IsLoadReady() const;
    /// The boat's x position truncated toward zero, then "m".
    void MeterText();

    const char* TypeName() const override { return "UiManager"; }
    bool Dumps() const override { return true; }
    void Dump(nlohmann::json& out) const override;
    void DumpReferences(engine::ObjectRefs& refs) const override;
};
