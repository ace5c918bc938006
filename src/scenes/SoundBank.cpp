#include "scenes/SoundBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/Synth.h"

namespace synth = engine::synth;

namespace {

using Buffer = std::vector<float>;

// Peaks under SoundBank::kMaxPeak, set by ear-less reasoning about loudness: the ping is bright and
// reads louder than its peak, the background must sit under every effect.
constexpr float kHarpoonPeak = 0.45f;
constexpr float kHitPeak = 0.5f;
constexpr float kShieldPeak = 0.38f;
constexpr float kBackgroundPeak = 0.32f;
constexpr float kCoinPeak = 0.4f;
// The feedback clips sit a little under the hunting ones: they come often, and a sale or a clear
// must not drown the next shot.
constexpr float kSalePeak = 0.4f;
constexpr float kCoinLandPeak = 0.32f;
constexpr float kClickPeak = 0.28f;
constexpr float kReelPeak = 0.34f;
constexpr float kTargetClearPeak = 0.45f;
constexpr float kTimeAttackPeak = 0.4f;
constexpr float kBaitSplashPeak = 0.4f;

Buffer Harpoon(int rate) {
    const int n = synth::SampleCount(0.35, rate);
    // Body: a band of noise sweeping up through the voice range, the sound of air torn by a shaft.
    Buffer out = synth::WhiteNoise(n, 0x4a11);
    synth::BandPassSweep(out, rate, 320.0f, 3600.0f, 2.2f);
    // Air: a thinner, higher band a step ahead of the body gives the whoosh its hiss.
    Buffer air = synth::WhiteNoise(n, 0x4a12);
    synth::BandPassSweep(air, rate, 1200.0f, 7500.0f, 4.0f);
    synth::MixInto(out, air, 0, 0.5f);
    synth::ApplyAdsr(out, rate, {.attack = 0.11f, .decay = 0.14f, .sustain = 0.45f, .release = 0.1f}, 0.25f);
    synth::FadeOut(out, rate, 0.01f);
    synth::NormalizePeak(out, kHarpoonPeak);
    return out;
}

Buffer Hit(int rate) {
    const int n = synth::SampleCount(0.25, rate);
    // Thump: a sine dropping in pitch, like a drum skin struck soft.
    Buffer out = synth::SineGlide(n, rate, 150.0f, 48.0f);
    synth::ApplyExpDecay(out, rate, 0.07f);
    synth::FadeIn(out, rate, 0.004f);  // a soft onset: no click from the low sine itself
    // Body: dull low noise so the thump has weight, not just pitch.
    Buffer body = synth::WhiteNoise(n, 0x817);
    synth::LowPass(body, rate, 380.0f);
    synth::LowPass(body, rate, 380.0f);
    synth::ApplyExpDecay(body, rate, 0.035f);
    synth::MixInto(out, body, 0, 1.6f);
    // Wet click: a quick upward "plip" (a bubble closing) and a tiny bright tick on the strike.
    const int plipStart = synth::SampleCount(0.006, rate);
    Buffer plip = synth::SineGlide(synth::SampleCount(0.045, rate), rate, 850.0f, 2300.0f);
    synth::ApplyExpDecay(plip, rate, 0.012f);
    synth::FadeIn(plip, rate, 0.001f);
    synth::MixInto(out, plip, plipStart, 0.45f);
    Buffer tick = synth::WhiteNoise(synth::SampleCount(0.012, rate), 0x818);
    synth::BandPassSweep(tick, rate, 3200.0f, 2600.0f, 3.0f);
    synth::ApplyExpDecay(tick, rate, 0.003f);
    synth::MixInto(out, tick, 0, 0.7f);
    synth::FadeIn(out, rate, 0.0005f);
    synth::FadeOut(out, rate, 0.03f);
    synth::NormalizePeak(out, kHitPeak);
    return out;
}

Buffer Shield(int rate) {
    const int n = synth::SampleCount(0.4, rate);
    // Modes of a free metal bar (inharmonic ratios); the higher ones die away first, so the strike
    // is bright and the tail a purer ring. The fundamental is doubled slightly off so it shimmers.
    struct Partial {
        float ratio, gain, decaySeconds;
    };
    constexpr std::array<Partial, 6> kPartials{{{1.0f, 1.0f, 0.11f},
                                                {1.0045f, 0.5f, 0.11f},
                                                {2.756f, 0.55f, 0.06f},
                                                {5.404f, 0.3f, 0.035f},
                                                {8.933f, 0.16f, 0.02f},
                                                {13.34f, 0.08f, 0.012f}}};
    constexpr float kFundamentalHz = 1480.0f;
    Buffer out(static_cast<std::size_t>(n), 0.0f);
    for (const Partial& p : kPartials) {
        const float hz = kFundamentalHz * p.ratio;
        if (hz > 0.45f * static_cast<float>(rate)) continue;  // above the band at low rates: it would alias
        Buffer tone = synth::Sine(n, rate, hz, p.gain);
        synth::ApplyExpDecay(tone, rate, p.decaySeconds);
        synth::MixInto(out, tone, 0, 1.0f);
    }
    Buffer strike = synth::WhiteNoise(synth::SampleCount(0.004, rate), 0x5417);
    synth::HighPass(strike, rate, 4000.0f);
    synth::MixInto(out, strike, 0, 0.4f);
    synth::FadeIn(out, rate, 0.0008f);
    synth::FadeOut(out, rate, 0.04f);
    synth::NormalizePeak(out, kShieldPeak);
    return out;
}

// A purchase: two quick coin chimes, B5 then E6, each a sine with a touch of its inharmonic
// "metal" partial, so it reads as money rather than as a menu beep.
Buffer Coin(int rate) {
    const int n = synth::SampleCount(0.3, rate);
    Buffer out(static_cast<std::size_t>(n), 0.0f);
    constexpr float kNotes[2] = {987.77f, 1318.51f};
    const int second = synth::SampleCount(0.07, rate);
    for (int i = 0; i < 2; ++i) {
        const int start = i == 0 ? 0 : second;
        const int len = n - start;
        Buffer chime = synth::Sine(len, rate, kNotes[i], 1.0f);
        const float partial = kNotes[i] * 2.756f;
        if (partial < 0.45f * static_cast<float>(rate))
            synth::MixInto(chime, synth::Sine(len, rate, partial, 0.25f), 0);
        synth::ApplyExpDecay(chime, rate, i == 0 ? 0.05f : 0.08f);
        synth::FadeIn(chime, rate, 0.001f);
        synth::MixInto(out, chime, start, i == 0 ? 0.7f : 1.0f);
    }
    synth::FadeOut(out, rate, 0.03f);
    synth::NormalizePeak(out, kCoinPeak);
    return out;
}

// A struck bell: a sine with a quieter inharmonic partial (the bar's second mode) that dies first,
// so the strike is bright and the tail pure. The partial is left out where it would alias.
Buffer Bell(int rate, int n, float hz, float decaySeconds) {
    Buffer note = synth::Sine(n, rate, hz, 1.0f);
    const float partial = hz * 2.756f;
    if (partial < 0.45f * static_cast<float>(rate)) {
        Buffer upper = synth::Sine(n, rate, partial, 0.3f);
        synth::ApplyExpDecay(upper, rate, 0.4f * decaySeconds);
        synth::MixInto(note, upper, 0);
    }
    synth::ApplyExpDecay(note, rate, decaySeconds);
    synth::FadeIn(note, rate, 0.002f);
    return note;
}

// A soft beep: a triangle rounded by a low-pass, with a short attack and release so it never
// clicks. Rejected a square: on a phone speaker it reads as an alarm, not a game.
Buffer Beep(int rate, int n, float hz) {
    Buffer note = synth::Triangle(n, rate, hz, 1.0f);
    synth::LowPass(note, rate, 4000.0f);
    const float seconds = static_cast<float>(n) / static_cast<float>(rate);
    synth::ApplyAdsr(note, rate, {.attack = 0.006f, .decay = 0.06f, .sustain = 0.7f, .release = 0.04f},
                     std::max(0.0f, seconds - 0.045f));
    return note;
}

struct Strike {
    float at;     // onset in seconds
    float hz;     // pitch
    float level;  // relative loudness
    float decay;  // bell decay in seconds, or the beep's length
};

// The catch sold: D6, F#6, A6 struck in quick succession, a brighter and longer figure than the
// purchase's two chimes so the two never read as one.
Buffer Sale(int rate) {
    const int n = synth::SampleCount(0.45, rate);
    Buffer out(static_cast<std::size_t>(n), 0.0f);
    constexpr std::array<Strike, 3> kNotes{
        {{0.0f, 1174.66f, 0.75f, 0.07f}, {0.055f, 1479.98f, 0.85f, 0.08f}, {0.11f, 1760.0f, 1.0f, 0.12f}}};
    for (const Strike& s : kNotes) {
        const int start = synth::SampleCount(s.at, rate);
        synth::MixInto(out, Bell(rate, n - start, s.hz, s.decay), start, s.level);
    }
    synth::FadeOut(out, rate, 0.04f);
    synth::NormalizePeak(out, kSalePeak);
    return out;
}

// Coins landing on the counter: five small discs clinking down, each at a seeded jitter of time and
// pitch so that the pile sounds loose, not machine-regular. A coin's modes are inharmonic too.
Buffer CoinLand(int rate) {
    const int n = synth::SampleCount(0.3, rate);
    Buffer out(static_cast<std::size_t>(n), 0.0f);
    constexpr std::array<float, 5> kOnsets{0.0f, 0.045f, 0.085f, 0.13f, 0.18f};
    constexpr std::array<float, 3> kModes{1.0f, 1.59f, 2.14f};
    synth::Rng rng(0xc01a);
    const int len = synth::SampleCount(0.08, rate);
    float level = 1.0f;
    for (float onset : kOnsets) {
        const float hz = rng.Range(2600.0f, 3500.0f);
        const float decay = rng.Range(0.015f, 0.03f);
        Buffer clink(static_cast<std::size_t>(len), 0.0f);
        for (std::size_t m = 0; m < kModes.size(); ++m) {
            const float modeHz = hz * kModes[m];
            if (modeHz > 0.45f * static_cast<float>(rate)) continue;
            Buffer mode = synth::Sine(len, rate, modeHz, 1.0f / static_cast<float>(m + 1));
            synth::ApplyExpDecay(mode, rate, decay / static_cast<float>(m + 1));
            synth::MixInto(clink, mode, 0);
        }
        synth::FadeIn(clink, rate, 0.0005f);
        const int start = synth::SampleCount(onset + rng.Range(0.0f, 0.012f), rate);
        synth::MixInto(out, clink, start, level);
        level *= 0.8f;
    }
    synth::FadeOut(out, rate, 0.03f);
    synth::NormalizePeak(out, kCoinLandPeak);
    return out;
}

// Any button: a short downward tick, soft enough to sit under every other sound it meets.
Buffer Click(int rate) {
    const int n = synth::SampleCount(0.06, rate);
    Buffer out = synth::SineGlide(n, rate, 1500.0f, 900.0f);
    synth::ApplyExpDecay(out, rate, 0.01f);
    Buffer tick = synth::WhiteNoise(synth::SampleCount(0.004, rate), 0xc11c);
    synth::HighPass(tick, rate, 3000.0f);
    synth::MixInto(out, tick, 0, 0.3f);
    synth::FadeIn(out, rate, 0.0005f);
    synth::FadeOut(out, rate, 0.01f);
    synth::NormalizePeak(out, kClickPeak);
    return out;
}

// Reeling in: a ratchet whose clicks come faster as the reel spins up (16 to 32 a second, two pawls
// of unequal weight), over the low whirr of the spool.
Buffer Reel(int rate) {
    const int n = synth::SampleCount(0.5, rate);
    Buffer out = synth::Saw(n, rate, 110.0f, 1.0f);
    synth::LowPass(out, rate, 400.0f);
    synth::LowPass(out, rate, 400.0f);
    synth::ApplyAdsr(out, rate, {.attack = 0.08f, .decay = 0.2f, .sustain = 0.6f, .release = 0.12f}, 0.36f);
    synth::Gain(out, 0.35f);
    const int clickLen = synth::SampleCount(0.006, rate);
    std::uint64_t seed = 0x2ee1;
    int index = 0;
    for (float t = 0.005f; t < 0.44f; ++index) {
        Buffer click = synth::WhiteNoise(clickLen, seed++);
        synth::BandPassSweep(click, rate, 2400.0f, 2000.0f, 4.0f);
        synth::ApplyExpDecay(click, rate, 0.0015f);
        synth::MixInto(out, click, synth::SampleCount(t, rate), index % 2 == 0 ? 1.0f : 0.7f);
        t += 1.0f / (16.0f + 16.0f * t / 0.5f);
    }
    synth::FadeIn(out, rate, 0.001f);
    synth::FadeOut(out, rate, 0.03f);
    synth::NormalizePeak(out, kReelPeak);
    return out;
}

// The target cleared: the background's own pentatonic (D F# A D) climbing to the octave, the top
// note held over a soft chord, so the reward sounds like part of the game's music.
Buffer TargetClear(int rate) {
    const int n = synth::SampleCount(1.0, rate);
    Buffer out(static_cast<std::size_t>(n), 0.0f);
    constexpr std::array<Strike, 4> kNotes{{{0.0f, 587.33f, 0.7f, 0.16f},
                                            {0.09f, 739.99f, 0.75f, 0.16f},
                                            {0.18f, 880.0f, 0.8f, 0.18f},
                                            {0.27f, 1174.66f, 1.0f, 0.35f}}};
    for (const Strike& s : kNotes) {
        const int start = synth::SampleCount(s.at, rate);
        synth::MixInto(out, Bell(rate, n - start, s.hz, s.decay), start, s.level);
    }
    // A shimmer: the top note doubled a few cents sharp beats slowly against it.
    const int top = synth::SampleCount(0.27, rate);
    synth::MixInto(out, Bell(rate, n - top, 1174.66f * 1.003f, 0.35f), top, 0.4f);
    const int chordStart = top;
    for (float hz : {587.33f, 880.0f}) {
        Buffer pad = synth::Triangle(n - chordStart, rate, hz, 1.0f);
        synth::LowPass(pad, rate, 1500.0f);
        synth::ApplyAdsr(pad, rate, {.attack = 0.05f, .decay = 0.2f, .sustain = 0.5f, .release = 0.35f},
                         0.3f);
        synth::MixInto(out, pad, chordStart, 0.18f);
    }
    synth::FadeOut(out, rate, 0.1f);
    synth::NormalizePeak(out, kTargetClearPeak);
    return out;
}

Buffer Beeps(int rate, double seconds, std::span<const Strike> notes) {
    const int n = synth::SampleCount(seconds, rate);
    Buffer out(static_cast<std::size_t>(n), 0.0f);
    for (const Strike& s : notes) {
        const int start = synth::SampleCount(s.at, rate);
        synth::MixInto(out, Beep(rate, synth::SampleCount(s.decay, rate), s.hz), start, s.level);
    }
    synth::FadeOut(out, rate, 0.03f);
    return out;
}

// The time attack starts: two short calls on A5 and a longer "go" a fifth up, as a race is started.
Buffer TimeAttackStart(int rate) {
    constexpr std::array<Strike, 3> kNotes{
        {{0.0f, 880.0f, 0.8f, 0.09f}, {0.16f, 880.0f, 0.8f, 0.09f}, {0.32f, 1318.51f, 1.0f, 0.25f}}};
    Buffer out = Beeps(rate, 0.6, kNotes);
    synth::NormalizePeak(out, kTimeAttackPeak);
    return out;
}

// The time attack ends: the same voice falling D6, A5, D5 to rest on the key's root, with a bell on
// the last note so the close rings out while the reward panel opens.
Buffer TimeAttackEnd(int rate) {
    constexpr std::array<Strike, 3> kNotes{
        {{0.0f, 1174.66f, 0.8f, 0.12f}, {0.14f, 880.0f, 0.85f, 0.12f}, {0.28f, 587.33f, 1.0f, 0.35f}}};
    Buffer out = Beeps(rate, 0.8, kNotes);
    const int last = synth::SampleCount(0.28, rate);
    synth::MixInto(out, Bell(rate, static_cast<int>(out.size()) - last, 587.33f, 0.2f), last, 0.5f);
    synth::FadeOut(out, rate, 0.05f);
    synth::NormalizePeak(out, kTimeAttackPeak);
    return out;
}

// The bait lands in the water: a low plop whose pitch rises as the cavity closes (a bubble), a short
// splash of noise falling in pitch, and a smaller second bubble after it.
Buffer BaitSplash(int rate) {
    const int n = synth::SampleCount(0.35, rate);
    Buffer out = synth::WhiteNoise(n, 0xba17);
    synth::BandPassSweep(out, rate, 1800.0f, 400.0f, 0.8f);
    synth::ApplyAdsr(out, rate, {.attack = 0.004f, .decay = 0.08f, .sustain = 0.25f, .release = 0.15f},
                     0.08f);
    synth::Gain(out, 0.6f);
    Buffer plop = synth::SineGlide(synth::SampleCount(0.08, rate), rate, 240.0f, 900.0f);
    synth::ApplyExpDecay(plop, rate, 0.03f);
    synth::FadeIn(plop, rate, 0.001f);
    synth::MixInto(out, plop, 0, 1.0f);
    Buffer bubble = synth::SineGlide(synth::SampleCount(0.04, rate), rate, 600.0f, 1400.0f);
    synth::ApplyExpDecay(bubble, rate, 0.012f);
    synth::FadeIn(bubble, rate, 0.001f);
    synth::MixInto(out, bubble, synth::SampleCount(0.12, rate), 0.3f);
    synth::LowPass(out, rate, 6000.0f);
    synth::FadeIn(out, rate, 0.0005f);
    synth::FadeOut(out, rate, 0.03f);
    synth::NormalizePeak(out, kBaitSplashPeak);
    return out;
}

// Waves: noise through a band that opens as each swell rises, with its level following the swell.
// Two swells of 3 and 5 cycles per loop beat against each other so no two waves sound alike, yet
// everything repeats exactly once per loop.
Buffer Waves(int rate, int n) {
    Buffer swell = synth::LoopLfo(n, 3, 0.0f);
    const Buffer chop = synth::LoopLfo(n, 5, 0.35f);
    for (std::size_t i = 0; i < swell.size(); ++i) swell[i] = 0.65f * swell[i] + 0.35f * chop[i];

    Buffer centre(swell.size());
    for (std::size_t i = 0; i < swell.size(); ++i) centre[i] = 260.0f + 620.0f * swell[i];
    Buffer wash = synth::WhiteNoise(n, 0xa7e5);
    synth::BandPass(wash, rate, centre, 0.7f, synth::Edges::Loop);
    synth::LowPass(wash, rate, 2200.0f, synth::Edges::Loop);
    for (std::size_t i = 0; i < wash.size(); ++i) wash[i] *= 0.2f + 0.8f * swell[i] * swell[i];

    // A low rumble under the wash, breathing with two cycles per loop.
    Buffer rumble = synth::WhiteNoise(n, 0xa7e6);
    synth::LowPass(rumble, rate, 140.0f, synth::Edges::Loop);
    synth::LowPass(rumble, rate, 140.0f, synth::Edges::Loop);
    synth::Multiply(rumble, synth::LoopLfo(n, 2, 0.6f));
    synth::MixInto(wash, rumble, 0, 2.5f, synth::Edges::Loop);
    return wash;
}

struct Note {
    float beat;   // onset, in beats from the loop start
    float hz;     // pitch
    float level;  // relative loudness
};

// D major pentatonic (D E F# A B); the figure rests on A and falls to F# so that the last bar leads
// back into the first.
constexpr float kD3 = 146.83f, kE3 = 164.81f, kA2 = 110.0f, kB2 = 123.47f;
constexpr float kD4 = 293.66f, kE4 = 329.63f, kFs4 = 369.99f, kA4 = 440.0f, kB4 = 493.88f, kD5 = 587.33f,
                kE5 = 659.26f;
constexpr std::array<Note, 15> kMelody{{{0.0f, kA4, 1.0f},
                                        {1.0f, kD5, 0.9f},
                                        {2.0f, kB4, 0.85f},
                                        {3.0f, kA4, 0.8f},
                                        {4.0f, kFs4, 0.95f},
                                        {5.0f, kE4, 0.8f},
                                        {6.0f, kD4, 0.9f},
                                        {8.0f, kA4, 1.0f},
                                        {9.0f, kB4, 0.85f},
                                        {10.0f, kD5, 0.9f},
                                        {10.5f, kE5, 0.7f},
                                        {11.0f, kD5, 0.85f},
                                        {12.0f, kB4, 0.9f},
                                        {13.0f, kA4, 0.8f},
                                        {14.0f, kFs4, 0.95f}}};
constexpr std::array<Note, 4> kBass{
    {{0.0f, kD3, 1.0f}, {4.0f, kB2, 1.0f}, {8.0f, kE3, 1.0f}, {12.0f, kA2, 1.0f}}};

// A soft mallet: the fundamental with a little octave and double octave, struck gently.
Buffer MalletNote(int rate, float hz) {
    const int n = synth::SampleCount(2.2, rate);
    Buffer note = synth::Sine(n, rate, hz, 1.0f);
    synth::MixInto(note, synth::Sine(n, rate, 2.0f * hz, 0.22f), 0);
    Buffer top = synth::Sine(n, rate, 4.0f * hz, 0.06f);
    synth::ApplyExpDecay(top, rate, 0.12f);
    synth::MixInto(note, top, 0);
    synth::FadeIn(note, rate, 0.008f);
    synth::ApplyExpDecay(note, rate, 0.5f);
    synth::FadeOut(note, rate, 0.4f);
    return note;
}

Buffer BassNote(int rate, float hz) {
    const int n = synth::SampleCount(4.6, rate);
    Buffer note = synth::Triangle(n, rate, hz, 1.0f);
    synth::LowPass(note, rate, 500.0f);
    synth::ApplyAdsr(note, rate, {.attack = 0.5f, .decay = 1.2f, .sustain = 0.55f, .release = 1.2f}, 3.4f);
    return note;
}

int OnsetSample(float beat, int rate) {
    return synth::SampleCount(static_cast<double>(beat) * 60.0 / SoundBank::kLoopBeatsPerMinute, rate);
}

Buffer Background(int rate) {
    const int n = synth::SampleCount(SoundBank::kLoopSeconds, rate);
    Buffer out = Waves(rate, n);
    synth::NormalizePeak(out, 1.0f);
    synth::Gain(out, 0.55f);

    // The figure goes on its own bus so that a cheap echo of it, wrapped round the loop like the
    // notes themselves, can give it some space.
    Buffer figure(out.size(), 0.0f);
    std::vector<std::pair<float, Buffer>> made;  // each pitch is synthesised once
    for (const Note& note : kMelody) {
        auto it = std::find_if(made.begin(), made.end(), [&](const auto& m) { return m.first == note.hz; });
        if (it == made.end()) it = made.insert(made.end(), {note.hz, MalletNote(rate, note.hz)});
        synth::MixInto(figure, it->second, OnsetSample(note.beat, rate), note.level, synth::Edges::Loop);
    }
    for (const Note& note : kBass)
        synth::MixInto(figure, BassNote(rate, note.hz), OnsetSample(note.beat, rate), 0.45f * note.level,
                       synth::Edges::Loop);
    synth::MixInto(out, figure, 0, 0.3f, synth::Edges::Loop);
    synth::MixInto(out, figure, OnsetSample(0.75f, rate), 0.09f, synth::Edges::Loop);
    synth::MixInto(out, figure, OnsetSample(1.5f, rate), 0.035f, synth::Edges::Loop);
    synth::NormalizePeak(out, kBackgroundPeak);
    return out;
}

engine::AudioClip Clip(const char* name, int rate, Buffer samples) {
    engine::AudioClip clip;
    clip.name = name;
    clip.sampleRate = rate;
    clip.samples = std::move(samples);
    return clip;
}

}  // namespace

SoundBank MakeSoundBank(int sampleRate) {
    const int rate = std::clamp(sampleRate, 8000, 96000);
    SoundBank bank;
    bank.HarpoonSound = Clip("Harpoon", rate, Harpoon(rate));
    bank.HitSound = Clip("Hit", rate, Hit(rate));
    bank.ShieldSound = Clip("Shield", rate, Shield(rate));
    bank.Background = Clip("Background", rate, Background(rate));
    bank.BuySound = Clip("Coin", rate, Coin(rate));
    bank.SaleSound = Clip("Sale", rate, Sale(rate));
    bank.CoinLandSound = Clip("CoinLand", rate, CoinLand(rate));
    bank.ClickSound = Clip("Click", rate, Click(rate));
    bank.ReelSound = Clip("Reel", rate, Reel(rate));
    bank.TargetClearSound = Clip("TargetClear", rate, TargetClear(rate));
    bank.TimeAttackStartSound = Clip("TimeAttackStart", rate, TimeAttackStart(rate));
    bank.TimeAttackEndSound = Clip("TimeAttackEnd", rate, TimeAttackEnd(rate));
    bank.BaitSplashSound = Clip("BaitSplash", rate, BaitSplash(rate));
    return bank;
}
