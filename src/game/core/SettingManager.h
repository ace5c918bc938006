#pragma once
// The settings panel: a sound switch and a vibration switch, both remembered on the device, and
// three buttons that open the publisher's pages.

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}
class SoundManager;

class SettingManager : public engine::Cloneable<SettingManager> {
public:
    engine::GameObject* soundOnImg = nullptr;      ///< mark shown while sound is on
    engine::GameObject* vibrationOnImg = nullptr;  ///< mark shown while vibration is on
    SoundManager* soundManager = nullptr;          ///< the channels the sound switch mutes (set by the hub)

    bool IsSound() const { return isSound; }
    bool IsVibration() const { return isVibration; }

    /// Loads both switches from the store and refreshes the panel (start-up).
    void Initialized();
    void SoundOnOffBtn();
    void VibrationOnOffbtn();
    /// Shows the marks and stores both switches (both keys on every call).
    void SetUI();
    void FaceBookBt();
    void InstagramBt();
    void YouTubeBt();

    const char* TypeName() const override { return "SettingManager"; }
    void Fields(engine::FieldVisitor& v) override;

private:
    void OpenLink(const char* settingKey);

    bool isSound = false;
    bool isVibration = false;
};
