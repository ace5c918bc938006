#pragma once
// The time attack: the running panel along the bottom (clock, gauge, strikes and the struck fish's
// pictures) and the reward panel with its plain and video buttons. Values in TimeAttackValues.h.

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class GameManager;

namespace scenes {

class UiBuilder;
namespace art {
struct ScenePictures;
}

/// What BuildTimeAttackPanels made: the hub's time-attack screen fields.
struct TimeAttackScreen {
    engine::ui::Text* TACountText = nullptr;
    engine::ui::Image* TAGauge = nullptr;
    engine::GameObject* TAPanel = nullptr;
    engine::GameObject* TARewardPanel = nullptr;
    engine::GameObject* TAParents = nullptr;
    engine::ui::Text* TAFishCountText = nullptr;
    engine::ui::Text* TARewardFishCountText = nullptr;
    engine::ui::Text* TAGetMoneyBtnText = nullptr;
    engine::ui::Text* TAADBtnText = nullptr;

    /// Sets the hub's fields to these.
    void WireInto(GameManager& gm) const;
};

/// Builds both panels (hidden) on `canvas`, under every panel made after them. The reward buttons are bound
/// to "GameManager.TAGetMoneyBtn" and "GameManager.TAADBtn", registered here on the hub of the day
/// (GameManager::instance), which is made after the screens.
TimeAttackScreen BuildTimeAttackPanels(UiBuilder& b, engine::GameObject* canvas,
                                       const art::ScenePictures& pictures);

}  // namespace scenes
