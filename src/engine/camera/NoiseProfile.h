#pragma once
// Camera shake as smooth noise. Each channel (x, y, roll) follows its own one-dimensional Perlin
// gradient noise at its own rate; rates that are not small whole multiples of one another keep the
// channels out of step, so the shake never settles into a visible loop.
//
// A profile gives the shape at gain 1; a virtual camera scales the amplitudes by its amplitude gain
// and moves through the noise at its frequency gain.

#include <cstdint>
#include <glm/glm.hpp>

namespace engine::camera {

/// One axis of shake.
struct NoiseChannel {
    float amplitude = 0.0f;  ///< peak offset at amplitude gain 1: world units (x, y) or degrees (roll)
    float frequency = 0.0f;  ///< noise cycles per second of noise time (per real second at frequency gain 1)
};

/// The shape of a shake. The defaults are a light hand-held tremble; scenes set their own.
struct NoiseProfile {
    NoiseChannel x{0.05f, 23.0f};
    NoiseChannel y{0.05f, 29.7f};
    NoiseChannel roll{0.3f, 17.9f};

    /// The offset at `noiseTime` seconds of noise time, at amplitude gain 1: x and y in world units,
    /// z is the roll in degrees. Zero at noise time 0.
    glm::vec3 Sample(double noiseTime) const;
};

/// One-dimensional Perlin gradient noise in [-1, 1]: smooth, 0 at every whole number, with a fresh
/// gradient at each. `channel` picks one of many independent noises. Inputs wrap every 2^20, which
/// keeps the lattice index in range at the price of one seam every million cycles.
float PerlinNoise(double x, std::uint32_t channel);

}  // namespace engine::camera
