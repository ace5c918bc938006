#include "game/core/SoundManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"

void SoundManager::Initialized(bool isSound) {
    CurrentVolume(isSound);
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

void SoundManager::Fields(engine::FieldVisitor& v) {
    using engine::RefShow;
    v.Computed("EffectVolume", [&] { return EffectAudioSource ? EffectAudioSource->volume : 0.0f; });
    v.Computed("BackGroundVolume", [&] { return BackGroundSource ? BackGroundSource->volume : 0.0f; });
    v.Computed("EffectClip", [&] {
        return std::string(EffectAudioSource && EffectAudioSource->clip ? EffectAudioSource->clip->name : "");
    });
    v.Computed("EffectPlaying", [&] { return EffectAudioSource ? EffectAudioSource->isPlaying() : false; });
    v.Computed("BackGroundPlaying", [&] { return BackGroundSource ? BackGroundSource->isPlaying() : false; });
    v.Ref("EffectAudioSource", EffectAudioSource, RefShow::RemapOnly);
    v.Ref("BackGroundSource", BackGroundSource, RefShow::RemapOnly);
}
