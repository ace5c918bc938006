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

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The span can exceed INT_MAX (Range(INT_MIN, INT_MAX)), so draw it in 64 bits.
    const std::int64_t span = static_cast<std::int64_t>(max) - min;
    const std::int64_t off = std::uniform_int_distribution<std::int64_t>(0, span - 1)(gen_);
    return static_cast<int>(min + off);
}

}  // namespace engine
