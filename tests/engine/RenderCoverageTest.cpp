/*
 * Checks how Coverage::Of reduces a picture to a few rectangles that hold its visible texels.
 * Blocks paints test pictures from the bottom up, while the expected parts count rows from the
 * top, as the pixels are stored. Exact rectangles are compared first, then a scan of the pixels
 * confirms that no visible one was left out.
 */
#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "engine/render/Coverage.h"
#include "engine/render/Painter.h"

namespace {

using namespace engine::render;

/// A clear picture of 200 x 40 with opaque blocks at these columns [x0, x1) and rows from the
/// bottom [0, height).
Picture Blocks(std::initializer_list<std::array<int, 3>> blocks) {
    Picture p("blocks", 200, 40);
    for (const auto& [x0, x1, height] : blocks)
        Painter(p).FillRect({static_cast<float>(x0), 0.0f},
                            {static_cast<float>(x1 - x0), static_cast<float>(height)}, Color(1, 1, 1, 1));
    return p;
}

TEST(RenderCoverage, PartsHoldEveryTexelThatShowsWithATexelOfMargin) {
    // Shared by the cases, so a result must not depend on what an earlier call left here.
    std::vector<int> scratch;
    struct Case {
        const char* what;
        Picture picture;
        std::vector<Coverage::Part> parts;
        bool whole;
    };
    // A block over columns 10 to 50 and 20 high fills stored rows 20 to 39; one texel of margin
    // gives {9, 19, 51, 40}, with the bottom clamped to the picture. In the five-run case the
    // 10-wide gap is the smallest, so the first two runs merge and four parts remain.
    const Case cases[] = {
        {"islands apart",
         Blocks({{10, 50, 20}, {100, 120, 30}, {160, 190, 10}}),
         {{9, 19, 51, 40}, {99, 9, 121, 40}, {159, 29, 191, 40}},
         false},
        {"a gap narrower than kMinGap joins", Blocks({{10, 50, 20}, {54, 60, 20}}), {{9, 19, 61, 40}}, false},
        {"five runs join the two closest",
         Blocks({{0, 10, 5}, {20, 30, 5}, {60, 70, 5}, {100, 110, 5}, {150, 160, 5}}),
         {{0, 34, 31, 40}, {59, 34, 71, 40}, {99, 34, 111, 40}, {149, 34, 161, 40}},
         false},
        {"nearly all of it", Blocks({{0, 200, 38}}), {{0, 0, 200, 40}}, true},
        {"nothing", Blocks({}), {}, false},
    };
    for (const Case& c : cases) {
        const Coverage cover = Coverage::Of(c.picture, scratch);
        EXPECT_EQ(cover.whole, c.whole) << c.what;
        // Must stop the test on a mismatch, because the loop below indexes c.parts by cover.count.
        ASSERT_EQ(cover.count, static_cast<int>(c.parts.size())) << c.what;
        for (int i = 0; i < cover.count; ++i) {
            const Coverage::Part& got = cover.parts[i];
            const Coverage::Part& want = c.parts[static_cast<std::size_t>(i)];
            EXPECT_EQ(std::tie(got.x0, got.y0, got.x1, got.y1), std::tie(want.x0, want.y0, want.x1, want.y1))
                << c.what << " " << i << ": " << got.x0 << "," << got.y0 << " " << got.x1 << "," << got.y1;
        }
        // Every texel with alpha lies inside a part.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x) {
                // Alpha is the low byte. Reading storage directly keeps y in the same top-down
                // rows as the parts.
                if ((c.picture.pixels()[static_cast<std::size_t>(y) * 200 + static_cast<std::size_t>(x)] &
                     0xFFu) == 0)
                    continue;
                bool inside = false;
                for (int i = 0; i < cover.count; ++i) {
                    const Coverage::Part& p = cover.parts[i];
                    inside = inside || (x >= p.x0 && x < p.x1 && y >= p.y0 && y < p.y1);
                }
                EXPECT_TRUE(inside) << c.what << " " << x << "," << y;
            }
    }
}

}  // namespace
