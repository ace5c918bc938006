#pragma once
// A small synthesis toolkit for clips made at start: generators return a new buffer, processors
// work in place on any span of mono samples. Everything is deterministic: randomness comes from a
// seed argument, never from a global source, so the same recipe always yields the same clip.
//
// Filters and mixing know two edge modes. Edges::Open treats the buffer as a one-shot that starts
// from silence. Edges::Loop treats it as one period of an endless loop: filters are run over it
// twice and keep the second pass, so their state at the start is the state the end leaves, and mixed
// sounds that run past the end wrap round to the start. A looped clip built that way has no seam.

#include <cstdint>
#include <span>
#include <vector>

namespace engine::synth {

/// How a buffer's ends are treated by filters and mixing (see the file comment).
enum class Edges { Open, Loop };

/// Small fast generator (PCG32). Same seed, same sequence, on every platform.
class Rng {
public:
    /// Any seed is valid, 0 included.
    explicit Rng(std::uint64_t seed);
    /// Next 32 random bits.
    std::uint32_t NextU32();
    /// Uniform in [0, 1).
    float Next01();
    /// Uniform in [-1, 1).
    float NextBipolar();
    /// Uniform in [lo, hi); returns lo when hi <= lo.
    float Range(float lo, float hi);

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};

/// Number of samples in `seconds` at `sampleRate`, rounded; 0 for non-positive or non-finite input,
/// capped at ten minutes of audio so a bad argument cannot ask for gigabytes.
int SampleCount(double seconds, int sampleRate);

// ---- generators -------------------------------------------------------------------------------

/// `count` samples of white noise uniform in [-amplitude, amplitude). Empty for count <= 0.
std::vector<float> WhiteNoise(int count, std::uint64_t seed, float amplitude = 1.0f);
/// Sine of `frequencyHz` (>= 0), peak `amplitude`, starting at `phase` (cycles, 0..1).
std::vector<float> Sine(int count, int sampleRate, float frequencyHz, float amplitude = 1.0f,
                        float phase = 0.0f);
/// Triangle wave, peak `amplitude`; phase 0 starts at zero going up, like Sine.
std::vector<float> Triangle(int count, int sampleRate, float frequencyHz, float amplitude = 1.0f,
                            float phase = 0.0f);
/// Rising sawtooth, peak `amplitude`, band-limited at its jumps (PolyBLEP) so high notes do not
/// alias into a hiss; phase 0 starts at zero.
std::vector<float> Saw(int count, int sampleRate, float frequencyHz, float amplitude = 1.0f,
                       float phase = 0.0f);
/// Sine whose frequency glides exponentially from `startHz` to `endHz` over the buffer (a drum's
/// pitch drop, a rising chirp). Both frequencies must be > 0; a non-positive one gives silence.
std::vector<float> SineGlide(int count, int sampleRate, float startHz, float endHz, float amplitude = 1.0f);

// ---- envelopes (multiply in place) ---------------------------------------------------------------

/// Attack, decay and release in seconds (>= 0; 0 means a jump), sustain level 0..1.
struct Adsr {
    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.2f;
};
/// Shapes the buffer with a linear ADSR whose gate is held for `gateSeconds` from the start; the
/// release begins at the level reached when the gate closes, and samples after it are silenced.
void ApplyAdsr(std::span<float> buffer, int sampleRate, const Adsr& envelope, float gateSeconds);
/// Multiplies by exp(-t / timeConstant): the level falls to 1/e after `timeConstantSeconds` (> 0;
/// a non-positive value silences everything after the first sample).
void ApplyExpDecay(std::span<float> buffer, int sampleRate, float timeConstantSeconds);
/// Linear fade from silence over the first `seconds` (clamped to the buffer).
void FadeIn(std::span<float> buffer, int sampleRate, float seconds);
/// Linear fade to silence over the last `seconds` (clamped to the buffer); the last sample is 0.
void FadeOut(std::span<float> buffer, int sampleRate, float seconds);

// ---- filters (in place) -------------------------------------------------------------------------

/// One-pole low-pass (6 dB/octave) at `cutoffHz`, clamped to (0, Nyquist).
void LowPass(std::span<float> buffer, int sampleRate, float cutoffHz, Edges edges = Edges::Open);
/// One-pole high-pass (6 dB/octave) at `cutoffHz`, clamped to (0, Nyquist).
void HighPass(std::span<float> buffer, int sampleRate, float cutoffHz, Edges edges = Edges::Open);
/// State-variable band-pass whose centre glides exponentially from `startHz` to `endHz` over the
/// buffer; `q` (> 0, clamped to 0.3..30) sets the width: higher is narrower and more resonant.
/// Peak gain at the centre is 1.
void BandPassSweep(std::span<float> buffer, int sampleRate, float startHz, float endHz, float q,
                   Edges edges = Edges::Open);
/// State-variable band-pass with a centre frequency per sample (`centreHz` must be as long as the
/// buffer; a shorter one holds its last value, an empty one leaves the buffer unchanged).
void BandPass(std::span<float> buffer, int sampleRate, std::span<const float> centreHz, float q,
              Edges edges = Edges::Open);

// ---- mixing and level ---------------------------------------------------------------------------

/// Adds `source` × `gain` into `destination` starting at sample `offset` (may be negative). With
/// Edges::Open what falls outside is dropped; with Edges::Loop it wraps round.
void MixInto(std::span<float> destination, std::span<const float> source, int offset, float gain = 1.0f,
             Edges edges = Edges::Open);
/// Multiplies every sample by `gain`.
void Gain(std::span<float> buffer, float gain);
/// Multiplies sample by sample with `modulator` (a tremolo, a swell); a shorter modulator leaves the
/// rest unchanged.
void Multiply(std::span<float> buffer, std::span<const float> modulator);
/// Largest absolute sample (0 for an empty buffer).
float Peak(std::span<const float> buffer);
/// Root mean square (0 for an empty buffer).
float Rms(std::span<const float> buffer);
/// Scales the buffer so its peak is `targetPeak`; a silent buffer stays silent.
void NormalizePeak(std::span<float> buffer, float targetPeak);

/// A slow periodic control curve for modulation: 0.5 + 0.5 × sin, `cycles` whole cycles over
/// `count` samples, so it loops exactly with the buffer; `phase` in cycles. Values 0..1.
std::vector<float> LoopLfo(int count, int cycles, float phase = 0.0f);

}  // namespace engine::synth
