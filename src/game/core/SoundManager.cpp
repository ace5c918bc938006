#include "game/core/SoundManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "game/hub/GameManager.h"
#include "game/core/SettingManager.h"

void SoundManager::Initialized() {
    const SettingManager* settings = GameManager::instance ? GameManager::instance->settingManager : nullptr;
    CurrentVolume(settings ? settings->IsSound() : true);
}

void SoundManager::CurrentVolume(bool isOn) {
    const float volume = isOn ? 1.0f : 0.0f;
    if (EffectAudioSource) EffectAudioSource->SetVolume(volume);
    if (BackGroundSource) BackGroundSource->SetVolume(volume);
}

void SoundManager::PlayEffect(const engine::AudioClip* clip) {
    if (!EffectAudioSource || !clip) return;
    // One effect at a time: a new one cuts off the one that is playing.
    EffectAudioSource->clip = clip;
    EffectAudioSource->Play();
}

void SoundManager::PlayHarpoonSound() {
    PlayEffect(HarpoonSound);
}
void SoundManager::PlayHitSound() {
    PlayEffect(HitSound);
}
void SoundManager::PlayShieldSound() {
    PlayEffect(ShieldSound);
}

void SoundManager::Dump(nlohmann::json& out) const {
    out["EffectVolume"] = EffectAudioSource ? EffectAudioSource->volume : 0.0f;
    out["BackGroundVolume"] = BackGroundSource ? BackGroundSource->volume : 0.0f;
    out["EffectClip"] = EffectAudioSource && EffectAudioSource->clip ? EffectAudioSource->clip->name : "";
    out["EffectPlaying"] = EffectAudioSource ? EffectAudioSource->isPlaying() : false;
    out["BackGroundPlaying"] = BackGroundSource ? BackGroundSource->isPlaying() : false;
}
