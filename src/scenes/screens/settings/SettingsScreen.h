#pragma once
// The settings panel: a dimmed backdrop and a box with the sound and vibration switches and three
// link buttons; the settings button of the main screen opens it. Values in SettingsValues.h.

namespace engine {
class GameObject;
}

class SettingManager;

namespace scenes {

class UiBuilder;
namespace art {
struct ScenePictures;
}

/// What BuildSettingsPanel made; every pointer lives as long as the scene.
struct SettingsPanel {
    engine::GameObject* panel = nullptr;          ///< "SettingPanel", hidden until opened
    engine::GameObject* box = nullptr;            ///< "SettingBox", the panel's face
    engine::GameObject* soundMark = nullptr;      ///< shown while sound is on (SettingManager::soundOnImg)
    engine::GameObject* vibrationMark = nullptr;  ///< shown while vibration is on
};

/// Builds the panel (hidden) on `canvas`. Its buttons are bound to "SettingPanel.Close" and the
/// SettingManager's operations, which AddSettingManager registers.
SettingsPanel BuildSettingsPanel(UiBuilder& b, engine::GameObject* canvas,
                                 const art::ScenePictures& pictures);

/// Adds the SettingManager to `managers`, wired to the panel's marks, and the PanelToggle that
/// `openButton` opens the panel with; registers "SettingPanel.Open", "SettingPanel.Close" and the
/// SettingManager's button operations.
SettingManager* AddSettingManager(engine::GameObject* managers, const SettingsPanel& panel,
                                  engine::GameObject* openButton);

}  // namespace scenes
