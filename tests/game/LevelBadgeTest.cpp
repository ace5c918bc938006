// Fish levels told by shape, not by colour alone: each level's badge holds as many separate stars
// as the level, so a player who cannot tell its plate's colour still counts it.

#include <gtest/gtest.h>

#include <vector>

#include "scenes/art/screens/ScreensArt.h"

namespace {

/// Bright, opaque patches of `p` that do not touch its edge (its rim does): the stars on the plate.
int StarsOn(const engine::render::Picture& p) {
    const int w = p.width(), h = p.height();
    auto bright = [&](int x, int y) {
        const std::uint32_t px = p.At(x, y);
        const std::uint32_t r = px >> 24, g = (px >> 16) & 0xFFu, b = (px >> 8) & 0xFFu, a = px & 0xFFu;
        return a > 200u && r > 200u && g > 200u && b > 120u;
    };
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    std::vector<std::pair<int, int>> stack;
    int stars = 0;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[static_cast<std::size_t>(y0 * w + x0)] || !bright(x0, y0)) continue;
            bool edge = false;
            stack.assign(1, {x0, y0});
            seen[static_cast<std::size_t>(y0 * w + x0)] = 1;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                edge = edge || x == 0 || y == 0 || x == w - 1 || y == h - 1;
                const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                    char& s = seen[static_cast<std::size_t>(n[1] * w + n[0])];
                    if (s || !bright(n[0], n[1])) continue;
                    s = 1;
                    stack.push_back({n[0], n[1]});
                }
            }
            if (!edge) ++stars;
        }
    return stars;
}

TEST(LevelBadge, EachLevelCarriesThatManyStars) {
    for (int level = 1; level <= scenes::art::kLevelBadgeCount; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(StarsOn(scenes::art::MakeLevelBadge(level)), level);
    }
    // Outside 1..6 the nearest level: the badge never shows a count no fish has.
    EXPECT_EQ(StarsOn(scenes::art::MakeLevelBadge(0)), 1);
    EXPECT_EQ(StarsOn(scenes::art::MakeLevelBadge(9)), 6);
}

}  // namespace
