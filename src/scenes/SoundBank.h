#pragma once
// The game's clips, synthesised at start from a few numbers each (no audio files ship).
// Every recipe is seeded, so the same sample rate always gives the same clips.

#include "engine/audio/AudioClip.h"

/// The clips the scene hands to the sound manager and the background source.
struct SoundBank {
    /// Loudest sample of any clip: -6 dBFS leaves head-room under the phone's media volume, and
    /// an effect over the background can never clip.
    static constexpr float kMaxPeak = 0.5f;
    /// Length of the background loop in seconds: four bars of 4/4 at 60 beats a minute.
    static constexpr int kLoopBeatsPerMinute = 60;
    static constexpr int kLoopBars = 4;
    static constexpr double kLoopSeconds = kLoopBars * 4 * 60.0 / kLoopBeatsPerMinute;

    engine::AudioClip HarpoonSound;   ///< "Harpoon": a rising filtered-noise whoosh, 0.35 s
    engine::AudioClip HitSound;       ///< "Hit": a soft thump with a wet click, 0.25 s
    engine::AudioClip ShieldSound;    ///< "Shield": a bright metallic ping, 0.4 s
    engine::AudioClip Background;     ///< "Background": waves under a pentatonic figure, a seamless 16 s loop
    engine::AudioClip BuySound;       ///< "Coin": two bright coin chimes a fourth apart, 0.3 s (a purchase)
    engine::AudioClip SaleSound;      ///< "Sale": a rising three-bell arpeggio, 0.45 s (the catch sold)
    engine::AudioClip CoinLandSound;  ///< "CoinLand": a few coins clinking onto a pile, 0.3 s
    engine::AudioClip ClickSound;     ///< "Click": a soft short tick, 0.06 s (any button)
    engine::AudioClip ReelSound;      ///< "Reel": a reel's ratchet speeding up over a low whirr, 0.5 s
    engine::AudioClip TargetClearSound;      ///< "TargetClear": a rising pentatonic fanfare, 1.0 s
    engine::AudioClip TimeAttackStartSound;  ///< "TimeAttackStart": two short calls and a higher "go", 0.6 s
    engine::AudioClip TimeAttackEndSound;    ///< "TimeAttackEnd": a falling three-note close, 0.8 s
    engine::AudioClip BaitSplashSound;       ///< "BaitSplash": a small plop with a bubble, 0.35 s
};

/// Makes the thirteen clips at `sampleRate` Hz (clamped to 8,000..96,000). About 50 ms of work at 44.1 kHz
/// on a desktop; call it once at scene start, never per frame.
SoundBank MakeSoundBank(int sampleRate = 44100);
