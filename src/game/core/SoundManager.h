#pragma once
// The game's effects and the mute of every channel. Muting works only through the volume: effects
// keep playing at volume 0.
//
// Two effect channels. The hunting sounds (harpoon, hit, shield) and the game's events (a sale, a
// purchase, reeling in, the bait landing, the target cleared, a time attack starting and ending)
// share EffectAudioSource, one at a time: a new one cuts off the one playing. The small feedback
// that lands on top of those events (a button's click, the coins landing on the counter) plays on
// UiAudioSource, so that the click of the sell button or the coins that follow a sale never cut the
// sale itself, and a sale never swallows a click. A channel per clip was rejected: events that cut
// each other (a hit over the whoosh) are what the one shared channel is for.

#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
struct AudioClip;
}  // namespace engine

class SoundManager : public engine::Cloneable<SoundManager> {
public:
    engine::AudioSource* EffectAudioSource = nullptr;
    engine::AudioSource* BackGroundSource = nullptr;
    engine::AudioSource* UiAudioSource = nullptr;  ///< the second effect channel: clicks and coins landing
    const engine::AudioClip* HarpoonSound = nullptr;
    const engine::AudioClip* HitSound = nullptr;
    const engine::AudioClip* ShieldSound = nullptr;
    const engine::AudioClip* BuySound = nullptr;          ///< a purchase in the store
    const engine::AudioClip* SaleSound = nullptr;         ///< the catch sold
    const engine::AudioClip* CoinLandSound = nullptr;     ///< the money lands on the counter
    const engine::AudioClip* ClickSound = nullptr;        ///< any button clicked
    const engine::AudioClip* ReelSound = nullptr;         ///< reeling the harpoon in
    const engine::AudioClip* TargetClearSound = nullptr;  ///< the target fish brought in
    const engine::AudioClip* TimeAttackStartSound = nullptr;
    const engine::AudioClip* TimeAttackEndSound = nullptr;
    const engine::AudioClip* BaitSplashSound = nullptr;  ///< a bait comes to rest in the water

    /// Applies the sound switch that the settings loaded (start-up, after the settings; the hub
    /// passes the switch, so the sound stands on the core and not on the hub).
    void Initialized(bool isSound);
    /// Every channel at volume 1 when on, 0 when off (effect channel first, then the background,
    /// then the second effect channel).
    void CurrentVolume(bool isOn);
    void PlayHarpoonSound();
    void PlayHitSound();
    void PlayShieldSound();
    // On the effect channel, cutting what it plays.
    void PlayBuySound();
    void PlaySaleSound();
    void PlayReelSound();
    void PlayTargetClearSound();
    void PlayTimeAttackStartSound();
    void PlayTimeAttackEndSound();
    void PlayBaitSplashSound();
    // On the second effect channel.
    void PlayCoinLandSound();
    void PlayClickSound();

    SoundManager() = default;
    SoundManager(const SoundManager&) = default;
    /// Lets go of the click listener: a scene is torn down without OnDisable.
    ~SoundManager() override;

    const char* TypeName() const override { return "SoundManager"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    /// Every button's click plays the click while this manager is enabled (see EventSystem).
    void OnEnable() override;
    void OnDisable() override;

private:
    static void Play(engine::AudioSource* source, const engine::AudioClip* clip);
};
