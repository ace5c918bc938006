#include "engine/camera/NoiseProfile.h"

#include <cmath>

namespace engine::camera {

namespace {

constexpr double kPeriod = 1048576.0;  // 2^20

/// A well-mixed 32-bit hash of a lattice point and a channel (the finaliser of a common integer hash).
std::uint32_t Hash(std::uint32_t i, std::uint32_t channel) {
    std::uint32_t h = i * 0x9E3779B1u ^ (channel + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

/// The slope of the noise at lattice point `i`, in [-1, 1].
float Gradient(std::int64_t i, std::uint32_t channel) {
    // Wrapping to 32 bits is well defined for unsigned types and keeps negative points distinct.
    const std::uint32_t h = Hash(static_cast<std::uint32_t>(static_cast<std::uint64_t>(i)), channel);
    return static_cast<float>(h) * (2.0f / 4294967295.0f) - 1.0f;
}

float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

}  // namespace

float PerlinNoise(double x, std::uint32_t channel) {
    if (!std::isfinite(x)) return 0.0f;
    x = std::fmod(x, kPeriod);  // |x| < 2^20 from here on, so the floor fits any integer type
    const double cell = std::floor(x);
    const auto i = static_cast<std::int64_t>(cell);
    const float f = static_cast<float>(x - cell);
    const float a = Gradient(i, channel) * f;
    const float b = Gradient(i + 1, channel) * (f - 1.0f);
    // One-dimensional gradient noise peaks at 0.5; doubling spreads it over [-1, 1].
    return 2.0f * (a + (b - a) * Fade(f));
}

glm::vec3 NoiseProfile::Sample(double noiseTime) const {
    return {x.amplitude * PerlinNoise(noiseTime * x.frequency, 0),
            y.amplitude * PerlinNoise(noiseTime * y.frequency, 1),
            roll.amplitude * PerlinNoise(noiseTime * roll.frequency, 2)};
}

}  // namespace engine::camera
