/*
 * Runs one table of 32-bit operand pairs through saturating add, subtract and multiply, checking
 * exact results inside the range and the nearer limit outside it.
 */
#include "engine/core/Saturating.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(Saturating, StopsAtTheLimitsAndIsExactInside) {
    struct Case {
        std::int32_t a, b, add, sub, mul;
    };
    // 65536 * 65536 is 2^32, past kMax, so it pins there while the sum 131072 stays exact; with
    // one operand negated the product pins to kMin instead.
    const Case cases[] = {
        {2, 3, 5, -1, 6},
        {kMax, 1, kMax, kMax - 1, kMax},
        {kMax - 5, 10, kMax, kMax - 15, kMax},
        {kMin, -1, kMin, kMin + 1, kMax},  // kMin * -1 does not fit: the product is positive
        {kMin, 1, kMin + 1, kMin, kMin},
        {0, kMin, kMin, kMax, 0},  // 0 - kMin does not fit
        {-3, kMax, kMax - 3, kMin, kMin},
        {65536, 65536, 131072, 0, kMax},
        {-65536, 65536, 0, -131072, kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
        EXPECT_EQ(engine::SaturatingAdd(c.a, c.b), c.add);
        EXPECT_EQ(engine::SaturatingSub(c.a, c.b), c.sub);
        EXPECT_EQ(engine::SaturatingMul(c.a, c.b), c.mul);
    }
}

}  // namespace
