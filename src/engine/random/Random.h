#pragma once
// The one source of randomness. Every game and engine draw goes through it, so a seeded headless
// run is reproducible frame for frame.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void Seed(std::uint64_t seed) { gen_.seed(seed); }

    /// A float in [min, max]: both ends can come out. Reversed bounds are swapped.
    float Range(float min, float max);
    /// An int in [min, max): the top is excluded. Returns min when max <= min.
    int Range(int min, int max);
    /// A float in [0, 1], both ends included.
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
