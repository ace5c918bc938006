#pragma once
// 32-bit integer arithmetic that stops at the type's limits instead of wrapping. Money, counters and
// prices come from saved values and designers' numbers; a wrapped sum would be undefined behaviour
// and, worse, turn a rich player poor.

#include <cstdint>
#include <limits>

namespace engine {

/// `a + b`, held at INT32_MAX or INT32_MIN when the true sum lies beyond them.
constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    std::int32_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
    return sum;
}

/// `a - b`, held at the limits like SaturatingAdd.
constexpr std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) {
    std::int32_t rest = 0;
    if (__builtin_sub_overflow(a, b, &rest))
        return b < 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
    return rest;
}

/// `a * b`, held at the limit of the product's sign.
constexpr std::int32_t SaturatingMul(std::int32_t a, std::int32_t b) {
    std::int32_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? std::numeric_limits<std::int32_t>::min()
                                  : std::numeric_limits<std::int32_t>::max();
    return product;
}

}  // namespace engine
