#pragma once
// The one source of randomness. Every game and engine draw goes through it, so a seeded headless
// run is reproducible frame for frame.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : seed_(seed), gen_(seed) {}
    void Seed(std::uint64_t seed) {
        seed_ = seed;
        gen_.seed(seed);
    }

    /// A separate source seeded from this one's seed and `salt`: as reproducible as this one, and
    /// its draws leave this one's sequence alone. For a feature added later (the cross-promotion
    /// pick) whose draws must not move every seeded run of the game that came before it.
    Random Stream(std::uint64_t salt) const;

    /// A float in [min, max]: both ends can come out. Reversed bounds are swapped.
    float Range(float min, float max);
    /// An int in [min, max): the top is excluded. Returns min when max <= min.
    int Range(int min, int max);
    /// A float in [0, 1], both ends included.
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::uint64_t seed_;
    std::mt19937_64 gen_;
};

}  // namespace engine
