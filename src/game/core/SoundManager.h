#pragma once
// The game's three effects on one effect channel, and the mute of the effect and background channels.
// Muting works only through the volume: effects keep playing at volume 0.

#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
struct AudioClip;
}  // namespace engine

class SoundManager : public engine::Cloneable<SoundManager> {
public:
    engine::AudioSource* EffectAudioSource = nullptr;
    engine::AudioSource* BackGroundSource = nullptr;
    const engine::AudioClip* HarpoonSound = nullptr;
    const engine::AudioClip* HitSound = nullptr;
    const engine::AudioClip* ShieldSound = nullptr;

    /// Applies the sound switch that the settings loaded (start-up, after the settings; the hub
    /// passes the switch, so the sound stands on the core and not on the hub).
    void Initialized(bool isSound);
    /// Both channels at volume 1 when on, 0 when off (effect channel first).
    void CurrentVolume(bool isOn);
    void PlayHarpoonSound();
    void PlayHitSound();
    void PlayShieldSound();

    const char* TypeName() const override { return "SoundManager"; }
    void Fields(engine::FieldVisitor& v) override;

private:
    void PlayEffect(const engine::AudioClip* clip);
};
