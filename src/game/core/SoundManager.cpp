/*
 * Plays one-shot sounds by putting a clip on one of two shared sources and starting it, and mutes
 * by setting the volume of those two and the background source. Every Play...Sound call goes
 * through Play, which leaves the volume alone, so a mute holds for later clips too. While enabled,
 * the manager also listens for button clicks.
 */
#include "game/core/SoundManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"

// SettingManager::Initialized loads the switch without touching any volume, so this call is what
// first applies it. The hub passes true when there is no settings panel.
void SoundManager::Initialized(bool isSound) {
    CurrentVolume(isSound);
}

void SoundManager::CurrentVolume(bool isOn) {
    const float volume = isOn ? 1.0f : 0.0f;
    if (EffectAudioSource) EffectAudioSource->SetVolume(volume);
    if (BackGroundSource) BackGroundSource->SetVolume(volume);
    if (UiAudioSource) UiAudioSource->SetVolume(volume);
}

// A source holds one clip at a time, so the new clip replaces the old one. With no source or no
// clip set the call does nothing, and what was playing goes on.
void SoundManager::Play(engine::AudioSource* source, const engine::AudioClip* clip) {
    if (!source || !clip) return;
    source->clip = clip;
    source->Play();
}

void SoundManager::PlayHarpoonSound() {
    Play(EffectAudioSource, HarpoonSound);
}
void SoundManager::PlayHitSound() {
    Play(EffectAudioSource, HitSound);
}
void SoundManager::PlayShieldSound() {
    Play(EffectAudioSource, ShieldSound);
}
void SoundManager::PlayBuySound() {
    Play(EffectAudioSource, BuySound);
}
void SoundManager::PlaySaleSound() {
    Play(EffectAudioSource, SaleSound);
}
void SoundManager::PlayReelSound() {
    Play(EffectAudioSource, ReelSound);
}
void SoundManager::PlayTargetClearSound() {
    Play(EffectAudioSource, TargetClearSound);
}
void SoundManager::PlayTimeAttackStartSound() {
    Play(EffectAudioSource, TimeAttackStartSound);
}
void SoundManager::PlayTimeAttackEndSound() {
    Play(EffectAudioSource, TimeAttackEndSound);
}
void SoundManager::PlayBaitSplashSound() {
    Play(EffectAudioSource, BaitSplashSound);
}
void SoundManager::PlayCoinLandSound() {
    Play(UiAudioSource, CoinLandSound);
}
void SoundManager::PlayClickSound() {
    Play(UiAudioSource, ClickSound);
}

// The listener captures this, so it must be cleared before the manager is destroyed; OnDisable and
// the destructor both do so.
void SoundManager::OnEnable() {
    engine().events.SetButtonClickListener(this, [this] { PlayClickSound(); });
}

SoundManager::~SoundManager() {
    if (gameObject()) engine().events.ClearButtonClickListener(this);
}

void SoundManager::OnDisable() {
    engine().events.ClearButtonClickListener(this);
}

void SoundManager::Fields(engine::FieldVisitor& v) {
    using engine::RefShow;
    v.Computed("EffectVolume", [&] { return EffectAudioSource ? EffectAudioSource->volume : 0.0f; });
    v.Computed("BackGroundVolume", [&] { return BackGroundSource ? BackGroundSource->volume : 0.0f; });
    // Play sets the clip and nothing here clears it, so this names the last effect started, even
    // after it has ended; EffectPlaying tells whether it still sounds.
    v.Computed("EffectClip", [&] {
        return std::string(EffectAudioSource && EffectAudioSource->clip ? EffectAudioSource->clip->name : "");
    });
    v.Computed("EffectPlaying", [&] { return EffectAudioSource ? EffectAudioSource->isPlaying() : false; });
    v.Computed("BackGroundPlaying", [&] { return BackGroundSource ? BackGroundSource->isPlaying() : false; });
    v.Computed("UiVolume", [&] { return UiAudioSource ? UiAudioSource->volume : 0.0f; });
    v.Computed("UiClip", [&] {
        return std::string(UiAudioSource && UiAudioSource->clip ? UiAudioSource->clip->name : "");
    });
    v.Ref("EffectAudioSource", EffectAudioSource, RefShow::RemapOnly);
    v.Ref("BackGroundSource", BackGroundSource, RefShow::RemapOnly);
    v.Ref("UiAudioSource", UiAudioSource, RefShow::RemapOnly);
}
