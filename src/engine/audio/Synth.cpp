#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Coefficients of a swept filter change slowly next to the signal; working them out every few
// samples instead of every sample keeps a 16-second loop cheap to make with no audible stepping.
constexpr std::size_t kControlBlock = 16;

double Nyquist(int sampleRate) {
    return 0.5 * static_cast<double>(sampleRate);
}

double ClampCutoff(double hz, int sampleRate) {
    // Just below Nyquist: tan() of the pre-warp runs off to infinity at Nyquist itself.
    return std::clamp(hz, 1.0, Nyquist(sampleRate) * 0.98);
}

double Frac(double x) {
    return x - std::floor(x);
}

// Smooths the jump of a sawtooth over one sample on either side (polynomial band-limited step).
double PolyBlep(double t, double dt) {
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

// Sine by rotating a unit phasor: a few multiplies a sample instead of a sin() call, which makes a
// 16-second loop of many notes several times cheaper. The phasor is re-set from the exact angle
// every block, so rounding never builds up.
void SineInto(std::span<float> out, double cyclesPerSample, double phaseCycles, float amplitude) {
    constexpr std::size_t kResync = 1024;
    const double step = kTwoPi * cyclesPerSample;
    const double c = std::cos(step), s = std::sin(step);
    double re = 1.0, im = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i % kResync == 0) {
            const double angle = kTwoPi * Frac(phaseCycles + cyclesPerSample * static_cast<double>(i));
            re = std::cos(angle);
            im = std::sin(angle);
        }
        out[i] = amplitude * static_cast<float>(im);
        const double nextRe = re * c - im * s;
        im = re * s + im * c;
        re = nextRe;
    }
}

template <class Shape>
std::vector<float> Oscillate(int count, int sampleRate, float frequencyHz, float amplitude, float phase,
                             Shape shape) {
    if (count <= 0 || sampleRate <= 0) return {};
    std::vector<float> out(static_cast<std::size_t>(count));
    const double dt = std::max(0.0, static_cast<double>(frequencyHz)) / sampleRate;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Frac(static_cast<double>(phase) + dt * static_cast<double>(i));
        out[i] = amplitude * static_cast<float>(shape(t, dt));
    }
    return out;
}

// Topology-preserving state-variable filter: stays stable while its centre moves, which the
// simple Chamberlin form does not near the top of the band.
struct Svf {
    double a1 = 0, a2 = 0, a3 = 0, k = 1;
    double ic1 = 0, ic2 = 0;

    void Tune(double hz, int sampleRate, double q) {
        const double g = std::tan(std::numbers::pi * ClampCutoff(hz, sampleRate) / sampleRate);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    // Band output scaled by k so that the gain at the centre is 1 whatever the q.
    double BandPass(double x) {
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return k * v1;
    }
};

// Samples after which a filter has forgotten its start to float precision (e^-21 < 1e-9), given
// its slowest decay per sample. A looped buffer only needs its last stretch this long to warm the
// filter up, not a whole extra pass.
std::size_t SettleSamples(double decayPerSample, std::size_t size) {
    if (!(decayPerSample > 0.0)) return size;
    const double samples = 21.0 / decayPerSample;
    return samples >= static_cast<double>(size) ? size : static_cast<std::size_t>(samples) + 1;
}

template <class CentreAt>
void RunBandPass(std::span<float> buffer, int sampleRate, float q, Edges edges, double lowestCentreHz,
                 CentreAt centreAt) {
    if (buffer.empty() || sampleRate <= 0) return;
    const double qq = std::clamp(static_cast<double>(q), 0.3, 30.0);
    Svf svf;
    auto pass = [&](std::size_t begin, bool write) {
        for (std::size_t i = begin; i < buffer.size(); ++i) {
            if (i % kControlBlock == 0 || i == begin) svf.Tune(centreAt(i), sampleRate, qq);
            const double y = svf.BandPass(buffer[i]);
            if (write) buffer[i] = static_cast<float>(y);
        }
    };
    if (edges == Edges::Loop) {
        // The slower pole of s^2 + s/q + 1 at the lowest centre; halved again for a safe margin.
        const double k = 1.0 / qq;
        const double slowest = k / 2.0 - std::sqrt(std::max(0.0, k * k / 4.0 - 1.0));
        const double omega = kTwoPi * ClampCutoff(lowestCentreHz, sampleRate) / sampleRate;
        pass(buffer.size() - SettleSamples(0.5 * slowest * omega, buffer.size()), false);
    }
    pass(0, true);
}

template <class Out>
void RunOnePole(std::span<float> buffer, int sampleRate, float cutoffHz, Edges edges, Out out) {
    if (buffer.empty() || sampleRate <= 0) return;
    const double a = 1.0 - std::exp(-kTwoPi * ClampCutoff(cutoffHz, sampleRate) / sampleRate);
    const double b = 1.0 - a;
    double y = 0.0;
    if (edges == Edges::Loop) {
        const std::size_t settle = SettleSamples(-std::log(b), buffer.size());
        for (std::size_t i = buffer.size() - settle; i < buffer.size(); ++i) y = b * y + a * buffer[i];
    }
    for (float& x : buffer) {
        y = b * y + a * x;  // one multiply-add on the chain from sample to sample
        x = static_cast<float>(out(x, y));
    }
}

}  // namespace

Rng::Rng(std::uint64_t seed) {
    // The reference PCG32 seeding: a fixed stream, the seed mixed into the state.
    increment_ = (0x14057b7ef767814fULL << 1u) | 1u;
    state_ = 0;
    NextU32();
    state_ += seed;
    NextU32();
}

std::uint32_t Rng::NextU32() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Rng::Next01() {
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

float Rng::NextBipolar() {
    return 2.0f * Next01() - 1.0f;
}

float Rng::Range(float lo, float hi) {
    return hi <= lo ? lo : lo + (hi - lo) * Next01();
}

int SampleCount(double seconds, int sampleRate) {
    if (sampleRate <= 0 || !std::isfinite(seconds) || seconds <= 0.0) return 0;
    // Ten minutes, and never past what an int holds (a huge rate would otherwise overflow the cast).
    const double limit = std::min(600.0 * static_cast<double>(sampleRate), 2147483647.0);
    return static_cast<int>(std::min(std::round(seconds * sampleRate), limit));
}

std::vector<float> WhiteNoise(int count, std::uint64_t seed, float amplitude) {
    if (count <= 0) return {};
    std::vector<float> out(static_cast<std::size_t>(count));
    Rng rng(seed);
    for (float& s : out) s = amplitude * rng.NextBipolar();
    return out;
}

std::vector<float> Sine(int count, int sampleRate, float frequencyHz, float amplitude, float phase) {
    if (count <= 0 || sampleRate <= 0) return {};
    std::vector<float> out(static_cast<std::size_t>(count));
    SineInto(out, std::max(0.0, static_cast<double>(frequencyHz)) / sampleRate, phase, amplitude);
    return out;
}

std::vector<float> Triangle(int count, int sampleRate, float frequencyHz, float amplitude, float phase) {
    return Oscillate(count, sampleRate, frequencyHz, amplitude, phase,
                     [](double t, double) { return 1.0 - 4.0 * std::abs(Frac(t + 0.25) - 0.5); });
}

std::vector<float> Saw(int count, int sampleRate, float frequencyHz, float amplitude, float phase) {
    return Oscillate(count, sampleRate, frequencyHz, amplitude, phase, [](double t, double dt) {
        const double p = Frac(t + 0.5);  // the jump sits half a cycle in, so phase 0 starts at zero
        return 2.0 * p - 1.0 - (dt > 0.0 ? PolyBlep(p, dt) : 0.0);
    });
}

std::vector<float> SineGlide(int count, int sampleRate, float startHz, float endHz, float amplitude) {
    if (count <= 0 || sampleRate <= 0) return {};
    std::vector<float> out(static_cast<std::size_t>(count), 0.0f);
    if (!(startHz > 0.0f) || !(endHz > 0.0f)) return out;
    const double ratio = static_cast<double>(endHz) / startHz;
    const double span = count > 1 ? static_cast<double>(count - 1) : 1.0;
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = amplitude * static_cast<float>(std::sin(kTwoPi * phase));
        const double hz = startHz * std::pow(ratio, static_cast<double>(i) / span);
        phase = Frac(phase + hz / sampleRate);
    }
    return out;
}

void ApplyAdsr(std::span<float> buffer, int sampleRate, const Adsr& envelope, float gateSeconds) {
    if (buffer.empty() || sampleRate <= 0) return;
    const double attack = std::max(0.0f, envelope.attack);
    const double decay = std::max(0.0f, envelope.decay);
    const double release = std::max(0.0f, envelope.release);
    const double sustain = std::clamp(envelope.sustain, 0.0f, 1.0f);
    const double gate = std::max(0.0f, gateSeconds);
    auto held = [&](double t) {
        if (t < attack) return t / attack;
        if (t < attack + decay) return 1.0 - (1.0 - sustain) * (t - attack) / decay;
        return sustain;
    };
    const double releaseFrom = held(gate);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double level = 0.0;
        if (t < gate)
            level = held(t);
        else if (t - gate < release)
            level = releaseFrom * (1.0 - (t - gate) / release);
        buffer[i] *= static_cast<float>(level);
    }
}

void ApplyExpDecay(std::span<float> buffer, int sampleRate, float timeConstantSeconds) {
    if (buffer.empty() || sampleRate <= 0) return;
    if (!(timeConstantSeconds > 0.0f)) {
        std::fill(buffer.begin() + 1, buffer.end(), 0.0f);
        return;
    }
    const double step = std::exp(-1.0 / (static_cast<double>(timeConstantSeconds) * sampleRate));
    double level = 1.0;
    for (float& s : buffer) {
        s *= static_cast<float>(level);
        level *= step;
    }
}

void FadeIn(std::span<float> buffer, int sampleRate, float seconds) {
    const std::size_t n = std::min(buffer.size(), static_cast<std::size_t>(SampleCount(seconds, sampleRate)));
    for (std::size_t j = 0; j < n; ++j) buffer[j] *= static_cast<float>(j) / static_cast<float>(n);
}

void FadeOut(std::span<float> buffer, int sampleRate, float seconds) {
    const std::size_t n = std::min(buffer.size(), static_cast<std::size_t>(SampleCount(seconds, sampleRate)));
    const std::size_t start = buffer.size() - n;
    for (std::size_t j = 0; j < n; ++j)
        buffer[start + j] *= static_cast<float>(n - 1 - j) / static_cast<float>(n);
}

void LowPass(std::span<float> buffer, int sampleRate, float cutoffHz, Edges edges) {
    RunOnePole(buffer, sampleRate, cutoffHz, edges, [](double, double low) { return low; });
}

void HighPass(std::span<float> buffer, int sampleRate, float cutoffHz, Edges edges) {
    RunOnePole(buffer, sampleRate, cutoffHz, edges, [](double x, double low) { return x - low; });
}

void BandPassSweep(std::span<float> buffer, int sampleRate, float startHz, float endHz, float q,
                   Edges edges) {
    const double from = std::max(1.0f, startHz);
    const double ratio = std::max(1.0f, endHz) / from;
    const double span = buffer.size() > 1 ? static_cast<double>(buffer.size() - 1) : 1.0;
    RunBandPass(buffer, sampleRate, q, edges, std::min(from, from * ratio),
                [&](std::size_t i) { return from * std::pow(ratio, static_cast<double>(i) / span); });
}

void BandPass(std::span<float> buffer, int sampleRate, std::span<const float> centreHz, float q,
              Edges edges) {
    if (centreHz.empty()) return;
    const double lowest = *std::min_element(centreHz.begin(), centreHz.end());
    RunBandPass(buffer, sampleRate, q, edges, lowest, [&](std::size_t i) {
        return static_cast<double>(centreHz[std::min(i, centreHz.size() - 1)]);
    });
}

void MixInto(std::span<float> destination, std::span<const float> source, int offset, float gain,
             Edges edges) {
    const auto n = static_cast<std::int64_t>(destination.size());
    if (n == 0 || source.empty()) return;
    auto add = [&](std::int64_t to, std::size_t from, std::size_t count) {
        float* d = destination.data() + to;
        const float* s = source.data() + from;
        for (std::size_t i = 0; i < count; ++i) d[i] += gain * s[i];
    };
    if (edges == Edges::Loop) {
        // Whole runs up to the end of the buffer, then round again: no modulo per sample.
        std::int64_t at = ((static_cast<std::int64_t>(offset) % n) + n) % n;
        std::size_t from = 0;
        while (from < source.size()) {
            const std::size_t count = std::min(source.size() - from, static_cast<std::size_t>(n - at));
            add(at, from, count);
            from += count;
            at = 0;
        }
        return;
    }
    const std::int64_t first = std::max<std::int64_t>(0, -static_cast<std::int64_t>(offset));
    const std::int64_t last = std::min<std::int64_t>(static_cast<std::int64_t>(source.size()), n - offset);
    if (first < last)
        add(offset + first, static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));
}

void Gain(std::span<float> buffer, float gain) {
    for (float& s : buffer) s *= gain;
}

void Multiply(std::span<float> buffer, std::span<const float> modulator) {
    const std::size_t n = std::min(buffer.size(), modulator.size());
    for (std::size_t i = 0; i < n; ++i) buffer[i] *= modulator[i];
}

float Peak(std::span<const float> buffer) {
    float peak = 0.0f;
    for (float s : buffer) peak = std::max(peak, std::abs(s));
    return peak;
}

float Rms(std::span<const float> buffer) {
    if (buffer.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : buffer) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(buffer.size())));
}

void NormalizePeak(std::span<float> buffer, float targetPeak) {
    const float peak = Peak(buffer);
    if (peak > 0.0f) Gain(buffer, targetPeak / peak);
}

std::vector<float> LoopLfo(int count, int cycles, float phase) {
    if (count <= 0) return {};
    std::vector<float> out(static_cast<std::size_t>(count));
    SineInto(out, static_cast<double>(cycles) / count, phase, 0.5f);
    for (float& v : out) v += 0.5f;
    return out;
}

}  // namespace engine::synth
