// The shake's noise: bounded, smooth, still at the lattice, independent per channel.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/camera/NoiseProfile.h"

namespace {

using engine::camera::NoiseProfile;
using engine::camera::PerlinNoise;

TEST(CameraNoise, PerlinIsBoundedSmoothAndZeroOnWholeNumbers) {
    float lowest = 0.0f, highest = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const double x = -500.0 + i * 0.05037;
        const float n = PerlinNoise(x, 0);
        ASSERT_LE(std::fabs(n), 1.0f) << x;
        lowest = std::fmin(lowest, n);
        highest = std::fmax(highest, n);
        // No jumps: the slope of 1D gradient noise stays within a few units.
        EXPECT_LT(std::fabs(PerlinNoise(x + 1e-4, 0) - n), 1e-3f) << x;
    }
    EXPECT_LT(lowest, -0.5f);  // it uses its range
    EXPECT_GT(highest, 0.5f);
    for (double whole : {-7.0, 0.0, 1.0, 12345.0}) EXPECT_EQ(PerlinNoise(whole, 2), 0.0f) << whole;
}

TEST(CameraNoise, ChannelsAreIndependentAndOddInputsAreSafe) {
    int same = 0;
    for (int i = 1; i < 200; ++i) {
        const double x = i * 0.37;
        if (std::fabs(PerlinNoise(x, 0) - PerlinNoise(x, 1)) < 1e-3f) ++same;
        EXPECT_EQ(PerlinNoise(x, 1), PerlinNoise(x, 1));  // a pure function of input and channel
    }
    EXPECT_LT(same, 10);
    EXPECT_EQ(PerlinNoise(std::numeric_limits<double>::quiet_NaN(), 0), 0.0f);
    EXPECT_EQ(PerlinNoise(std::numeric_limits<double>::infinity(), 0), 0.0f);
    for (double far : {1e12, -1e15, 9.2e18}) EXPECT_LE(std::fabs(PerlinNoise(far + 0.5, 0)), 1.0f) << far;
}

TEST(CameraNoise, ProfileScalesEachChannelAndRestsAtTimeZero) {
    NoiseProfile p;
    p.x = {2.0f, 3.0f};
    p.y = {0.0f, 5.0f};
    p.roll = {10.0f, 1.7f};
    EXPECT_EQ(p.Sample(0.0), glm::vec3(0.0f));
    const glm::vec3 s = p.Sample(0.29);
    EXPECT_FLOAT_EQ(s.x, 2.0f * PerlinNoise(0.29 * 3.0, 0));
    EXPECT_EQ(s.y, 0.0f);
    EXPECT_FLOAT_EQ(s.z, 10.0f * PerlinNoise(0.29 * 1.7f, 2));
}

}  // namespace
