/*
 * Checks the synth functions against results that can be worked out by hand or by calculus. A
 * typical test makes a short buffer, runs a function over it in place and then reads single
 * samples or one summary number from it. The helpers give those numbers: zero crossings stand for
 * frequency, an RMS ratio for filter gain and a DFT mean for the place of a spectrum. No test
 * leaves state for another, and noise comes from fixed seeds, so the statistical bounds see the
 * same samples on each run.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace synth = engine::synth;

namespace {

// A buffer of kRate samples lasts one second, so its count of rising crossings reads directly as
// hertz.
constexpr int kRate = 48000;

// Counts steps from below zero to zero or above. A wave that starts at exactly zero gets no count
// for its first cycle: 440 cycles from phase zero give about 439, hence the tolerance of 1 in the
// callers.
int CountRisingZeroCrossings(const std::vector<float>& x) {
    int n = 0;
    for (std::size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) ++n;
    return n;
}

// Steady-state gain of a filter on a sine: the RMS ratio over the second half, after it settles.
template <class Filter>
float SineGain(float hz, Filter filter) {
    std::vector<float> x = synth::Sine(kRate / 2, kRate, hz);
    // The filter overwrites its buffer, so the input is kept for the ratio.
    const std::vector<float> dry = x;
    filter(x);
    const auto half = x.size() / 2;
    // Both RMS values cover the same window, so a part cycle at its edges affects them alike. The
    // skipped first half is 12000 samples, a quarter of a second.
    return synth::Rms(std::span(x).subspan(half)) / synth::Rms(std::span(dry).subspan(half));
}

// Power-weighted mean frequency of a window (plain DFT; windows are small in tests).
float Centroid(std::span<const float> x, int rate) {
    const std::size_t n = x.size();
    double weighted = 0.0, total = 0.0;
    // Starts at bin 1 so that a constant offset does not pull the mean down, and stops below n /
    // 2, above which the bins of a real signal mirror the lower ones.
    for (std::size_t k = 1; k < n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double a = 2.0 * std::numbers::pi * static_cast<double>(k * i) / static_cast<double>(n);
            re += x[i] * std::cos(a);
            im -= x[i] * std::sin(a);
        }
        const double power = re * re + im * im;
        // Bin k lies at k * rate / n Hz. With 1024 samples at 48000 the bins are 46.875 Hz apart.
        weighted += power * static_cast<double>(k) * rate / static_cast<double>(n);
        total += power;
    }
    // Silence, or a window too short to have a bin in the loop, gives 0 instead of 0 / 0.
    return total > 0.0 ? static_cast<float>(weighted / total) : 0.0f;
}

}  // namespace

TEST(SynthRng, SameSeedSameSequenceOtherSeedOther) {
    synth::Rng a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t va = a.NextU32();
        EXPECT_EQ(va, b.NextU32());
        // All three generators advance once per pass, so equal positions are compared. Seeds 7 and
        // 8 may agree on some values; one difference in the 1000 is enough.
        differs |= va != c.NextU32();
    }
    EXPECT_TRUE(differs);
}

TEST(SynthRng, BipolarStaysInRangeAndIsCentred) {
    synth::Rng rng(0);  // seed 0 must work like any other
    double sum = 0.0;
    float lo = 1.0f, hi = -1.0f;
    for (int i = 0; i < 100000; ++i) {
        const float v = rng.NextBipolar();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
    }
    EXPECT_GE(lo, -1.0f);
    EXPECT_LT(hi, 1.0f);
    // The range is half open, [-1, 1). These two bounds also demand that the draws nearly reach
    // both ends, which a generator stuck in a narrow band would fail.
    EXPECT_LT(lo, -0.99f);
    EXPECT_GT(hi, 0.99f);
    EXPECT_NEAR(sum / 100000.0, 0.0, 0.01);
    EXPECT_EQ(rng.Range(3.0f, 3.0f), 3.0f);
}

TEST(SynthGenerators, OscillatorsHaveTheirFrequencyPeakAndStartAtZero) {
    struct Case {
        const char* name;
        std::vector<float> (*make)(int, int, float, float, float);
        float maxPeakError;  // the band-limited saw overshoots a little at its jump
    };
    const Case cases[] = {
        {"sine", synth::Sine, 0.001f}, {"triangle", synth::Triangle, 0.001f}, {"saw", synth::Saw, 0.05f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called through a function pointer, which carries no default arguments, so all five are
        // given.
        const std::vector<float> x = c.make(kRate, kRate, 440.0f, 0.5f, 0.0f);
        ASSERT_EQ(x.size(), static_cast<std::size_t>(kRate));
        EXPECT_NEAR(CountRisingZeroCrossings(x), 440, 1);
        EXPECT_NEAR(synth::Peak(x), 0.5f, c.maxPeakError);
        EXPECT_NEAR(x[0], 0.0f, 1e-6f);
        EXPECT_GT(x[1], 0.0f);
    }
}

TEST(SynthGenerators, DegenerateArgumentsGiveEmptyOrSilentBuffers) {
    EXPECT_TRUE(synth::Sine(0, kRate, 440.0f).empty());
    EXPECT_TRUE(synth::Sine(-5, kRate, 440.0f).empty());
    EXPECT_TRUE(synth::Saw(100, 0, 440.0f).empty());
    EXPECT_TRUE(synth::WhiteNoise(-1, 1).empty());
    // An exponential glide multiplies its frequency by a ratio, which a start of 0 Hz cannot give.
    // The buffer keeps its length but is silent.
    EXPECT_EQ(synth::Peak(synth::SineGlide(100, kRate, 0.0f, 440.0f)), 0.0f);
    EXPECT_EQ(synth::SampleCount(-1.0, kRate), 0);
    EXPECT_EQ(synth::SampleCount(std::nan(""), kRate), 0);
    // Durations are capped at 600 seconds. In the next check 600 times the rate no longer fits an
    // int, so the count stops at the largest int.
    EXPECT_EQ(synth::SampleCount(1e12, kRate), 600 * kRate);
    EXPECT_EQ(synth::SampleCount(1e12, 2147483647), 2147483647);
    EXPECT_EQ(synth::SampleCount(0.25, 44100), 11025);
}

TEST(SynthGenerators, NoiseIsSeededAndBounded) {
    const std::vector<float> a = synth::WhiteNoise(10000, 42, 0.25f);
    EXPECT_EQ(a, synth::WhiteNoise(10000, 42, 0.25f));
    EXPECT_NE(a, synth::WhiteNoise(10000, 43, 0.25f));
    EXPECT_LE(synth::Peak(a), 0.25f);
    // Uniform values in [-A, A] have an RMS of A / sqrt(3), here about 0.144.
    EXPECT_NEAR(synth::Rms(a), 0.25f / std::sqrt(3.0f), 0.005f);  // uniform noise
}

TEST(SynthGenerators, GlideEndsNearItsTargetFrequency) {
    const std::vector<float> x = synth::SineGlide(kRate, kRate, 100.0f, 1600.0f);
    const auto tenth = static_cast<std::size_t>(kRate / 10);
    const std::vector<float> first(x.begin(), x.begin() + tenth);
    const std::vector<float> last(x.end() - tenth, x.end());
    // Mean frequency over the first and last tenth of an exponential glide.
    EXPECT_NEAR(CountRisingZeroCrossings(first) * 10,
                100.0 * (std::pow(16.0, 0.1) - 1) / (0.1 * std::log(16.0)), 15);
    // The frequency is 100 * 16^t, and its mean over a tenth is the integral divided by 0.1: about
    // 115 Hz for the first and 1397 Hz for the last. One crossing in a tenth of a second counts as
    // 10 Hz, so the tolerance of 15 is one and a half crossings.
    EXPECT_NEAR(CountRisingZeroCrossings(last) * 10,
                1600.0 * (1 - std::pow(16.0, -0.1)) / (0.1 * std::log(16.0)), 15);
}

TEST(SynthEnvelopes, AdsrPassesThroughItsStages) {
    const int rate = 1000;  // one sample per millisecond keeps the stage times exact
    std::vector<float> x(1000, 1.0f);
    // The last argument is the time the gate closes. In samples: attack 0 to 100, decay to 200,
    // sustain at 0.5 to 600, release to 800, then exact zero.
    synth::ApplyAdsr(x, rate, {.attack = 0.1f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f}, 0.6f);
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_NEAR(x[50], 0.5f, 1e-4f);    // half-way up the attack
    EXPECT_NEAR(x[100], 1.0f, 1e-4f);   // top of the attack
    EXPECT_NEAR(x[150], 0.75f, 1e-4f);  // half-way down the decay
    EXPECT_NEAR(x[400], 0.5f, 1e-4f);   // sustain
    EXPECT_NEAR(x[700], 0.25f, 1e-4f);  // half-way through the release
    EXPECT_NEAR(x[800], 0.0f, 1e-5f);
    EXPECT_EQ(x[999], 0.0f);
}

TEST(SynthEnvelopes, GateClosingDuringTheAttackReleasesFromWhereItGot) {
    const int rate = 1000;
    std::vector<float> x(400, 1.0f);
    // The gate closes at sample 100, half-way up a 200-sample attack, so the release starts from
    // 0.5 and falls to zero over its own 100 samples.
    synth::ApplyAdsr(x, rate, {.attack = 0.2f, .decay = 0.0f, .sustain = 1.0f, .release = 0.1f}, 0.1f);
    EXPECT_NEAR(x[99], 0.495f, 1e-3f);
    EXPECT_NEAR(x[100], 0.5f, 1e-3f);  // no jump up to the sustain level
    EXPECT_NEAR(x[150], 0.25f, 1e-3f);
    EXPECT_NEAR(x[200], 0.0f, 1e-5f);
}

TEST(SynthEnvelopes, ExpDecayAndFades) {
    std::vector<float> x(kRate, 1.0f);
    synth::ApplyExpDecay(x, kRate, 0.1f);
    // The time given is the one in which the level falls to 1/e: sample 4800 is one such time,
    // sample 9600 two.
    EXPECT_NEAR(x[kRate / 10], std::exp(-1.0f), 1e-3f);
    EXPECT_NEAR(x[kRate / 5], std::exp(-2.0f), 1e-3f);

    std::vector<float> y(100, 1.0f);
    synth::FadeIn(y, kRate, 10.0f);  // longer than the buffer: clamped, not out of bounds
    synth::FadeOut(y, kRate, 10.0f);
    EXPECT_EQ(y.front(), 0.0f);
    EXPECT_EQ(y.back(), 0.0f);
    // Both fades shrink to the 100 samples there are and multiply: about 0.5 from each at the
    // middle gives 0.25.
    EXPECT_NEAR(y[50], 0.25f, 0.01f);

    std::vector<float> z(10, 1.0f);
    // A decay time of zero keeps the first sample and silences the rest, with no division by zero
    // reaching the output.
    synth::ApplyExpDecay(z, kRate, 0.0f);
    EXPECT_EQ(z[0], 1.0f);
    EXPECT_EQ(synth::Peak(std::span(z).subspan(1)), 0.0f);
}

TEST(SynthFilters, OnePoleFiltersPassTheirBandAndCutTheOther) {
    auto low = [](std::vector<float>& x) { synth::LowPass(x, kRate, 500.0f); };
    auto high = [](std::vector<float>& x) { synth::HighPass(x, kRate, 500.0f); };
    EXPECT_GT(SineGain(50.0f, low), 0.98f);
    // At its cutoff a one-pole filter has a gain of 1 / sqrt(2). A decade away the ideal gain is
    // about 0.1, which the limits of 0.12 allow for.
    EXPECT_NEAR(SineGain(500.0f, low), 0.707f, 0.05f);
    EXPECT_LT(SineGain(5000.0f, low), 0.12f);
    EXPECT_LT(SineGain(50.0f, high), 0.12f);
    EXPECT_GT(SineGain(5000.0f, high), 0.95f);
}

TEST(SynthFilters, BandPassHasUnitGainAtItsCentreWhateverTheQ) {
    for (float q : {0.7f, 2.0f, 8.0f}) {
        SCOPED_TRACE(q);
        auto band = [q](std::vector<float>& x) {
            // BandPass takes one centre frequency per sample, so a fixed centre is a constant
            // curve as long as the buffer.
            const std::vector<float> centre(x.size(), 1000.0f);
            synth::BandPass(x, kRate, centre, q);
        };
        EXPECT_NEAR(SineGain(1000.0f, band), 1.0f, 0.02f);
        // The limit shrinks as q grows, from 0.35 at q 2 to 0.0875 at q 8: a narrower band must
        // cut more a decade away.
        EXPECT_LT(SineGain(100.0f, band), 0.7f / q);
        EXPECT_LT(SineGain(10000.0f, band), 0.7f / q);
    }
}

TEST(SynthFilters, SweptBandPassMovesTheSpectrumUp) {
    std::vector<float> x = synth::WhiteNoise(kRate, 3);
    synth::BandPassSweep(x, kRate, 300.0f, 4000.0f, 3.0f);
    const std::span<const float> s(x);
    // Each window lasts about 21 ms, short enough for the centre to move little within it. They
    // start 0.1 s after the beginning and 0.1 s before the end.
    const float early = Centroid(s.subspan(kRate / 10, 1024), kRate);
    const float late = Centroid(s.subspan(kRate - kRate / 10, 1024), kRate);
    EXPECT_LT(early, 1200.0f);
    EXPECT_GT(late, 2500.0f);
}

TEST(SynthFilters, FiltersSurviveCutoffsOutsideTheBand) {
    for (float hz : {-100.0f, 0.0f, 1e9f}) {
        SCOPED_TRACE(hz);
        std::vector<float> x = synth::WhiteNoise(4000, 5);
        synth::LowPass(x, kRate, hz);
        synth::HighPass(x, kRate, hz);
        synth::BandPassSweep(x, kRate, hz, hz, 0.0f);
        // ASSERT stops at the first bad sample instead of reporting thousands.
        for (float v : x) ASSERT_TRUE(std::isfinite(v));
    }
}

// Loop edges must give exactly what the filter would settle to if the buffer repeated for ever:
// the second copy of a doubled buffer filtered with open edges.
TEST(SynthFilters, LoopEdgesFilterAsIfTheBufferRepeated) {
    // The period must far outlast the filters' memory, so that in the doubled buffer the effect of
    // the open start has died away before the second copy begins.
    const std::vector<float> period = synth::WhiteNoise(20000, 9);
    const std::vector<float> centre(period.size(), 700.0f);
    struct Case {
        const char* name;
        // One signature for all three filters; the low-pass and high-pass cases ignore the centre
        // curve.
        void (*run)(std::span<float>, std::span<const float>, synth::Edges);
    };
    const Case cases[] = {
        {"low-pass", [](std::span<float> b, std::span<const float>,
                        synth::Edges e) { synth::LowPass(b, kRate, 300.0f, e); }},
        {"high-pass", [](std::span<float> b, std::span<const float>,
                         synth::Edges e) { synth::HighPass(b, kRate, 300.0f, e); }},
        {"band-pass", [](std::span<float> b, std::span<const float> c,
                         synth::Edges e) { synth::BandPass(b, kRate, c, 4.0f, e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> looped = period;
        c.run(looped, centre, synth::Edges::Loop);
        std::vector<float> doubled = period;
        doubled.insert(doubled.end(), period.begin(), period.end());
        std::vector<float> doubledCentre(doubled.size(), 700.0f);
        c.run(doubled, doubledCentre, synth::Edges::Open);
        // A stride of 97 checks 207 positions spread over the period, the first sample included,
        // where a wrong loop edge shows most.
        for (std::size_t i = 0; i < period.size(); i += 97)
            ASSERT_NEAR(looped[i], doubled[period.size() + i], 1e-5f) << "sample " << i;
    }
}

TEST(SynthMix, MixDropsOrWrapsWhatFallsOutside) {
    const std::vector<float> src{1.0f, 2.0f, 3.0f};
    std::vector<float> open(4, 0.0f), loop(4, 0.0f);
    // The source lands at 2, 3 and 4 with gain 2; position 4 is outside and is dropped.
    synth::MixInto(open, src, 2, 2.0f);
    EXPECT_EQ(open, (std::vector<float>{0.0f, 0.0f, 2.0f, 4.0f}));
    // Positions -2 and -1 are dropped, so just the 3 is added, at index 0.
    synth::MixInto(open, src, -2, 1.0f);
    EXPECT_EQ(open, (std::vector<float>{3.0f, 0.0f, 2.0f, 4.0f}));
    synth::MixInto(open, src, 1000, 1.0f);  // entirely past the end: nothing written
    EXPECT_EQ(open, (std::vector<float>{3.0f, 0.0f, 2.0f, 4.0f}));
    synth::MixInto(loop, src, 3, 1.0f, synth::Edges::Loop);
    EXPECT_EQ(loop, (std::vector<float>{2.0f, 3.0f, 0.0f, 1.0f}));
    // -5 wraps to index 3, as -5 + 8, so this repeats the previous mix and doubles it. A bare %
    // would give -1 here.
    synth::MixInto(loop, src, -5, 1.0f, synth::Edges::Loop);
    EXPECT_EQ(loop, (std::vector<float>{4.0f, 6.0f, 0.0f, 2.0f}));
    std::vector<float> empty;
    synth::MixInto(empty, src, 0, 1.0f, synth::Edges::Loop);  // no division by a zero length
}

TEST(SynthLevel, NormalizeSetsThePeakAndLeavesSilenceAlone) {
    std::vector<float> x{0.1f, -0.4f, 0.2f};
    // The peak is a magnitude, 0.4 from the negative sample, so the gain is 0.5 / 0.4 = 1.25 and
    // 0.1 becomes 0.125.
    synth::NormalizePeak(x, 0.5f);
    EXPECT_FLOAT_EQ(synth::Peak(x), 0.5f);
    EXPECT_FLOAT_EQ(x[0], 0.125f);
    std::vector<float> silent(5, 0.0f);
    synth::NormalizePeak(silent, 0.5f);
    EXPECT_EQ(synth::Peak(silent), 0.0f);
    EXPECT_EQ(synth::Rms(std::vector<float>{}), 0.0f);
}

TEST(SynthLevel, LoopLfoRepeatsExactlyOverItsLength) {
    const std::vector<float> lfo = synth::LoopLfo(1000, 3, 0.25f);
    EXPECT_NEAR(lfo[0], 1.0f, 1e-6f);  // a quarter cycle in: the top
    float lo = 1.0f, hi = 0.0f;
    for (float v : lfo) lo = std::min(lo, v), hi = std::max(hi, v);
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    // Played twice in a row it is the same curve as one of twice the length and twice the cycles.
    const std::vector<float> twice = synth::LoopLfo(2000, 6, 0.25f);
    // Both curves run 3 cycles per 1000 samples, so the second half of the long one starts after 3
    // whole cycles, at the same phase as the short one.
    for (std::size_t i = 0; i < lfo.size(); ++i) ASSERT_NEAR(twice[1000 + i], lfo[i], 1e-5f) << i;
}
