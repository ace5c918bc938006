/*
 * Checks the synthesised sound bank by measuring its samples: length, peak, loudness, spectrum and
 * the join of the loop. The tests read one shared bank at 44100 Hz, cut time ranges out of a clip
 * with Window and compare loudness or pitch between them. Pitch comes from CentroidAt, the balance
 * of low and high from BandRms, and the loop's join from Kink by way of JoinsWithoutASeam. The
 * last test builds further banks, to compare with the shared one and to try other sample rates.
 */
#include "scenes/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "engine/audio/Synth.h"

namespace synth = engine::synth;

namespace {

constexpr int kRate = 44100;

// The clips take a moment to make; every test reads the same bank.
const SoundBank& Bank() {
    // Built on the first call and kept until the program ends, so the references the tests hold
    // into it stay valid.
    static const SoundBank bank = MakeSoundBank(kRate);
    return bank;
}

// The result points into the clip's own samples, so the clip must outlive it. Times must not be
// negative, as they are cast to an unsigned index. At 44100 Hz, 0.25 to 0.5 s gives samples 11025
// to 22049.
std::span<const float> Window(const engine::AudioClip& clip, double fromSeconds, double toSeconds) {
    const std::span<const float> all(clip.samples);
    // Both ends are clamped to the clip's size, so a range running past the end comes back shorter
    // or empty instead of out of bounds.
    const auto from = std::min(all.size(), static_cast<std::size_t>(fromSeconds * clip.sampleRate));
    const auto to = std::min(all.size(), static_cast<std::size_t>(toSeconds * clip.sampleRate));
    return all.subspan(from, to > from ? to - from : 0);
}

// Power-weighted mean frequency of 1024 samples starting at `fromSeconds` (plain DFT).
float CentroidAt(const engine::AudioClip& clip, double fromSeconds) {
    const std::span<const float> x = Window(clip, fromSeconds, fromSeconds + 1024.0 / clip.sampleRate);
    // Read from the span, since truncation in Window or the clip's end can leave fewer than 1024
    // samples.
    const std::size_t n = x.size();
    double weighted = 0.0, total = 0.0;
    // Bin 0 is the constant offset and has no pitch. From n / 2 upwards the bins of a real signal
    // only mirror the lower ones.
    for (std::size_t k = 1; k < n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            // The wave repeats every n steps of k * i, so the remainder gives the same angle, kept
            // below one turn where cos and sin lose no precision.
            const double a = 2.0 * std::numbers::pi * static_cast<double>(k * i % n) / static_cast<double>(n);
            re += x[i] * std::cos(a);
            im -= x[i] * std::sin(a);
        }
        // Bin k stands for k * rate / n Hz: with 1024 samples at 44100 Hz, bin 30 is about 1292
        // Hz.
        weighted += (re * re + im * im) * static_cast<double>(k) * clip.sampleRate / static_cast<double>(n);
        total += re * re + im * im;
    }
    // Silence, or a window of fewer than four samples, leaves no power to divide by and reads as 0
    // Hz.
    return total > 0.0 ? static_cast<float>(weighted / total) : 0.0f;
}

float BandRms(const engine::AudioClip& clip, bool high, double fromSeconds, double toSeconds) {
    // The filters work in place, so they get a copy. The whole clip is filtered before the window
    // is cut, so the filter has already heard what leads up to the window.
    engine::AudioClip band = clip;
    // The second pass steepens the slope. What lies between 300 and 1500 Hz is weakened in both
    // bands, so it favours neither side of a comparison.
    for (int pass = 0; pass < 2; ++pass) {
        if (high)
            synth::HighPass(band.samples, clip.sampleRate, 1500.0f);
        else
            synth::LowPass(band.samples, clip.sampleRate, 300.0f);
    }
    return synth::Rms(Window(band, fromSeconds, toSeconds));
}

// How far sample i of a loop of `length` samples strays from the straight line through the two
// before it. A cut in a waveform shows up here as an outlier.
double Kink(const std::vector<float>& x, std::size_t length, std::size_t i) {
    // Adding the length before subtracting keeps the unsigned index from wrapping below zero. With
    // a length of 100, sample 0 looks back to 99 and 98, which is how the join gets measured.
    auto at = [&](std::size_t back) { return static_cast<double>(x[(i + length - back) % length]); };
    // Samples 0, 1, 2 give 0; samples 0, 1, 5 give 5 - 2 + 0 = 3.
    return std::abs(at(0) - 2.0 * at(1) + at(2));
}

// True when the step from the loop's last sample to its first is no sharper than all but the
// sharpest thousandth of the steps inside it.
bool JoinsWithoutASeam(const std::vector<float>& x, std::size_t length) {
    std::vector<double> inside;
    // Starts at 2 because samples 0 and 1 look back across the join and are judged separately
    // below. The length must be at least 3, or there is nothing to rank.
    for (std::size_t i = 2; i < length; ++i) inside.push_back(Kink(x, length, i));
    std::sort(inside.begin(), inside.end());
    // For 705600 samples there are 705598 inner steps and the limit is entry 704892, with 705
    // sharper or equal ones above it.
    const double limit = inside[inside.size() * 999 / 1000];
    return Kink(x, length, 0) <= limit && Kink(x, length, 1) <= limit;
}

}  // namespace

TEST(SoundBank, EveryClipHasItsLengthAndStaysUnderTheHeadroom) {
    struct Case {
        // A reference, so the table copies no samples; the shared bank outlives it.
        const engine::AudioClip& clip;
        const char* name;
        double seconds;
        bool oneShot;
    };
    const SoundBank& bank = Bank();
    const Case cases[] = {{bank.HarpoonSound, "Harpoon", 0.35, true},
                          {bank.HitSound, "Hit", 0.25, true},
                          {bank.ShieldSound, "Shield", 0.4, true},
                          {bank.Background, "Background", 16.0, false},
                          {bank.BuySound, "Coin", 0.3, true},
                          {bank.SaleSound, "Sale", 0.45, true},
                          {bank.CoinLandSound, "CoinLand", 0.3, true},
                          {bank.ClickSound, "Click", 0.06, true},
                          {bank.ReelSound, "Reel", 0.5, true},
                          {bank.TargetClearSound, "TargetClear", 1.0, true},
                          {bank.TimeAttackStartSound, "TimeAttackStart", 0.6, true},
                          {bank.TimeAttackEndSound, "TimeAttackEnd", 0.8, true},
                          {bank.BaitSplashSound, "BaitSplash", 0.35, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.clip.name, c.name);
        EXPECT_EQ(c.clip.sampleRate, kRate);
        // Rounded rather than truncated: a product such as 0.35 * 44100 can land a hair below
        // 15435 and would lose a sample.
        EXPECT_EQ(c.clip.samples.size(), static_cast<std::size_t>(std::lround(c.seconds * kRate)));
        for (float s : c.clip.samples) ASSERT_TRUE(std::isfinite(s));
        EXPECT_LE(synth::Peak(c.clip.samples), SoundBank::kMaxPeak);
        EXPECT_GT(synth::Peak(c.clip.samples), 0.25f);  // quiet, not silent
        EXPECT_GT(synth::Rms(c.clip.samples), 0.03f);
        if (c.oneShot) {
            // A one-shot that starts or stops away from zero clicks on every play.
            EXPECT_LT(std::abs(c.clip.samples.front()), 0.005f);
            EXPECT_LT(std::abs(c.clip.samples.back()), 0.001f);
        }
    }
}

TEST(SoundBank, HarpoonWhooshRisesInPitch) {
    const engine::AudioClip& clip = Bank().HarpoonSound;
    const float early = CentroidAt(clip, 0.03);
    const float middle = CentroidAt(clip, 0.15);
    const float late = CentroidAt(clip, 0.3);
    EXPECT_LT(early, middle);
    EXPECT_LT(middle, late);
    // Twice the frequency is one octave, so the sweep has to climb by more than that.
    EXPECT_GT(late, 2.0f * early);
}

TEST(SoundBank, HitIsALowThumpWithAClickOnTheStrike) {
    const engine::AudioClip& clip = Bank().HitSound;
    // Four times the RMS is about 12 dB.
    EXPECT_GT(BandRms(clip, false, 0.0, 0.1), 4.0f * BandRms(clip, true, 0.0, 0.1));
    // Compares the high band with itself over time: the click has to sit in the first 20 ms, not
    // ring on through the thump.
    EXPECT_GT(BandRms(clip, true, 0.0, 0.02), 4.0f * BandRms(clip, true, 0.04, 0.1));
    EXPECT_LT(synth::Rms(Window(clip, 0.2, 0.25)), 0.1f * synth::Rms(Window(clip, 0.0, 0.05)));
}

TEST(SoundBank, ShieldPingIsBrightAndDiesFast) {
    const engine::AudioClip& clip = Bank().ShieldSound;
    EXPECT_GT(CentroidAt(clip, 0.0), 1300.0f);
    EXPECT_GT(BandRms(clip, true, 0.0, 0.1), 4.0f * BandRms(clip, false, 0.0, 0.1));
    EXPECT_LT(synth::Rms(Window(clip, 0.3, 0.4)), 0.1f * synth::Rms(Window(clip, 0.0, 0.1)));
}

TEST(SoundBank, FiguresMoveTheWayTheirEventGoes) {
    // A sale, a clear and a start climb; the time attack's end falls to rest.
    struct Case {
        const engine::AudioClip& clip;
        // Start times in seconds of the two windows whose pitch is compared.
        double early, late;
        bool rises;
    };
    const SoundBank& bank = Bank();
    const Case cases[] = {{bank.SaleSound, 0.005, 0.12, true},
                          {bank.TargetClearSound, 0.005, 0.3, true},
                          {bank.TimeAttackStartSound, 0.01, 0.34, true},
                          {bank.TimeAttackEndSound, 0.01, 0.3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.name);
        const float early = CentroidAt(c.clip, c.early), late = CentroidAt(c.clip, c.late);
        // The higher end must win by a fifth, whichever end that is: a rising figure that starts
        // at 500 Hz has to pass 600 Hz, and a falling one that ends at 500 Hz must have begun
        // above 600 Hz.
        EXPECT_GT(c.rises ? late : early, 1.2f * (c.rises ? early : late));
    }
}

TEST(SoundBank, BackgroundIsWholeBarsAndLoopsWithoutASeam) {
    const engine::AudioClip& clip = Bank().Background;
    const double beats = SoundBank::kLoopSeconds * SoundBank::kLoopBeatsPerMinute / 60.0;
    // Four beats to the bar. The comparison is exact, so a changed tempo or length must still come
    // out at a whole number of bars.
    EXPECT_EQ(beats, 4.0 * SoundBank::kLoopBars);
    EXPECT_EQ(clip.samples.size(), static_cast<std::size_t>(SoundBank::kLoopSeconds * kRate));
    EXPECT_TRUE(JoinsWithoutASeam(clip.samples, clip.samples.size()));
    // The check itself catches a loop whose end cuts through sounding notes (the classic seam of a
    // loop cut at a length that is not its period).
    for (std::size_t trim : {kRate / 8, kRate / 3, 3 * kRate / 4})
        EXPECT_FALSE(JoinsWithoutASeam(clip.samples, clip.samples.size() - trim)) << "trimmed by " << trim;
    // The waves breathe but never drop out.
    for (double at = 0.0; at < SoundBank::kLoopSeconds; at += 1.0)
        EXPECT_GT(synth::Rms(Window(clip, at, at + 1.0)), 0.01f) << "second " << at;
}

TEST(SoundBank, MadeTheSameEachTimeAndTheSameLengthAtAnyRate) {
    // Compared sample for sample, so any unseeded randomness in these clips would show.
    const SoundBank again = MakeSoundBank(kRate);
    EXPECT_EQ(again.HarpoonSound.samples, Bank().HarpoonSound.samples);
    EXPECT_EQ(again.Background.samples, Bank().Background.samples);
    EXPECT_EQ(again.CoinLandSound.samples, Bank().CoinLandSound.samples);  // its jitter is seeded

    for (int rate : {22050, 0}) {  // 0 is clamped to the lowest supported rate
        SCOPED_TRACE(rate);
        const SoundBank low = MakeSoundBank(rate);
        // The rate the bank should really have used: 22050 stays as it is, 0 becomes 8000.
        const int used = std::max(rate, 8000);
        for (const engine::AudioClip* c :
             {&low.HarpoonSound, &low.HitSound, &low.ShieldSound, &low.Background, &low.SaleSound,
              &low.CoinLandSound, &low.ClickSound, &low.ReelSound, &low.TargetClearSound,
              &low.TimeAttackStartSound, &low.TimeAttackEndSound, &low.BaitSplashSound}) {
            SCOPED_TRACE(c->name);
            EXPECT_EQ(c->sampleRate, used);
            EXPECT_LE(synth::Peak(c->samples), SoundBank::kMaxPeak);
            for (float s : c->samples) ASSERT_TRUE(std::isfinite(s));
        }
        // The length in seconds holds while the sample count follows the rate: 0.4 s is 8820
        // samples at 22050 Hz and 3200 at 8000 Hz.
        EXPECT_EQ(low.ShieldSound.samples.size(), static_cast<std::size_t>(std::lround(0.4 * used)));
        EXPECT_EQ(low.Background.samples.size(), static_cast<std::size_t>(SoundBank::kLoopSeconds * used));
    }
}
