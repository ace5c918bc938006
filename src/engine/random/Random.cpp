#include "engine/random/Random.h"

#include <utility>

namespace engine {

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    // 2^24 + 1 evenly spaced steps, so that both ends are reachable exactly.
    constexpr std::uint64_t kSteps = 1u << 24;
    const std::uint64_t step = std::uniform_int_distribution<std::uint64_t>(0, kSteps)(gen_);
    const double t = static_cast<double>(step) / static_cast<double>(kSteps);
    return static_cast<float>(min + (static_cast<double>(max) - min) * t);
}

Random Random::Stream(std::uint64_t salt) const {
    // splitmix64 of the pair, so nearby salts and seeds still give unrelated sequences.
    std::uint64_t z = seed_ + 0x9E3779B97F4A7C15ull * (salt + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return Random(z ^ (z >> 31));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The span can exceed INT_MAX (Range(INT_MIN, INT_MAX)), so draw it in 64 bits.
    const std::int64_t span = static_cast<std::int64_t>(max) - min;
    const std::int64_t off = std::uniform_int_distribution<std::int64_t>(0, span - 1)(gen_);
    return static_cast<int>(min + off);
}

}  // namespace engine
