/*
 * Keeps two on/off switches in step with the panel's marks and the device store. Start-up loads
 * both, a button flips one, and either way SetUI then shows and saves the pair. The link buttons
 * share one lookup of an address in the settings.
 */
#include "game/core/SettingManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "game/core/SavedProgress.h"
#include "game/core/SoundManager.h"

// Both switches must be loaded before SetUI, which writes them straight back: run first, it would
// save the initial false over the player's choice. A stored 7 reads as off and is rewritten as 0.
void SettingManager::Initialized() {
    isSound = game::save::ReadSwitch(engine().prefs, game::save::kSound, game::save::kSoundDefault);
    isVibration =
        game::save::ReadSwitch(engine().prefs, game::save::kVibration, game::save::kVibrationDefault);
    SetUI();
}

void SettingManager::SoundOnOffBtn() {
    isSound = !isSound;
    if (soundManager) soundManager->CurrentVolume(isSound);
    SetUI();
}

// Nobody else is told: GameManager::Haptic reads the stored switch on each call, so the save in
// SetUI is enough.
void SettingManager::VibrationOnOffbtn() {
    isVibration = !isVibration;
    SetUI();
}

void SettingManager::SetUI() {
    if (soundOnImg) soundOnImg->SetActive(isSound);
    game::save::WriteSwitch(engine().prefs, game::save::kSound, isSound);
    if (vibrationOnImg) vibrationOnImg->SetActive(isVibration);
    game::save::WriteSwitch(engine().prefs, game::save::kVibration, isVibration);
}

void SettingManager::OpenLink(const char* settingKey) {
    const std::string url = engine().settings.GetString(settingKey);
    if (url.empty()) {
        log().Warning(std::string("no address is set for ") + settingKey +
                      "; add it to assets/settings.json");
        return;
    }
    engine().platform.OpenURL(url);
}

void SettingManager::FaceBookBt() {
    OpenLink("links.facebook");
}
void SettingManager::InstagramBt() {
    OpenLink("links.instagram");
}
void SettingManager::YouTubeBt() {
    OpenLink("links.youtube");
}

void SettingManager::Fields(engine::FieldVisitor& v) {
    v.Field("isSound", isSound);
    v.Field("isVibration", isVibration);
    v.Field("IsSound", isSound);
    v.Field("IsVibration", isVibration);
    v.Ref("soundOnImg", soundOnImg);
    v.Ref("vibrationOnImg", vibrationOnImg);
    v.Ref("soundManager", soundManager, engine::RefShow::RemapOnly);
}
