#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Color.h"
#include "engine/render/RowBands.h"

namespace {

using namespace engine::render;

int ChannelOf(std::uint32_t rgba, int shift) {
    return static_cast<int>((rgba >> shift) & 0xFFu);
}

/// A picture `w` wide whose row y (down from the top) has colour rows[y]; `odd` rows get one
/// differing pixel.
Picture Rows(const std::vector<std::uint32_t>& rows, int w, const std::vector<int>& odd = {}) {
    Picture p("rows", w, static_cast<int>(rows.size()));
    const int h = p.height();
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) p.Set(x, h - 1 - row, rows[static_cast<std::size_t>(row)]);
    for (int row : odd) p.Set(w / 2, h - 1 - row, 0xFF0000FFu);
    return p;
}

/// The colour the bands give at texel row centre `row`, or false when that row is textured.
bool ColourAt(const RowBands& b, int row, std::uint32_t& out) {
    const float t = static_cast<float>(row) + 0.5f;
    for (const RowBand& band : b.bands()) {
        if (t < band.t0 || t > band.t1) continue;
        if (band.textured) return false;
        const float f = band.t1 > band.t0 ? (t - band.t0) / (band.t1 - band.t0) : 0.0f;
        out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const float c = static_cast<float>(ChannelOf(band.c0, shift)) +
                            static_cast<float>(ChannelOf(band.c1, shift) - ChannelOf(band.c0, shift)) * f;
            out |= static_cast<std::uint32_t>(std::lround(c)) << shift;
        }
        return true;
    }
    return false;
}

/// Every point of the picture lies in exactly one band.
void ExpectTiles(const RowBands& b, float height) {
    ASSERT_FALSE(b.bands().empty());
    std::vector<float> ts{0.0f, height}, xs{0.0f, 1.0f};
    for (const RowBand& band : b.bands()) {
        EXPECT_LT(band.t0, band.t1);
        EXPECT_LT(band.x0, band.x1);
        ts.insert(ts.end(), {band.t0, band.t1});
        xs.insert(xs.end(), {band.x0, band.x1});
    }
    std::sort(ts.begin(), ts.end());
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < ts.size(); ++i)
        for (std::size_t j = 0; j + 1 < xs.size(); ++j) {
            if (ts[i] == ts[i + 1] || xs[j] == xs[j + 1]) continue;
            const float t = 0.5f * (ts[i] + ts[i + 1]), x = 0.5f * (xs[j] + xs[j + 1]);
            int n = 0;
            for (const RowBand& band : b.bands())
                n += t > band.t0 && t < band.t1 && x > band.x0 && x < band.x1 ? 1 : 0;
            EXPECT_EQ(n, 1) << t << " " << x;
        }
}

TEST(RenderRowBands, UniformRowsBecomeFewRampsThatKeepEveryRowsColour) {
    // A gradient with a bend in it: two straight runs, so a handful of ramps, and every row's
    // colour within a step of the ramp over it.
    std::vector<std::uint32_t> rows;
    for (int y = 0; y < 300; ++y) {
        const float t = y < 200 ? y / 200.0f : 1.0f - (y - 200) / 200.0f;
        rows.push_back(PackRGBA(Color(0.1f + 0.6f * t, 0.5f, 0.9f - 0.5f * t, 1.0f)));
    }
    const Picture p = Rows(rows, 4);
    RowBands b;
    b.Build(p);
    ExpectTiles(b, 300.0f);
    EXPECT_LE(b.bands().size(), 8u);
    EXPECT_EQ(b.rampRows(), 300.0f);
    for (int y = 0; y < 300; ++y) {
        std::uint32_t c = 0;
        ASSERT_TRUE(ColourAt(b, y, c)) << y;
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_LE(std::abs(ChannelOf(c, shift) - ChannelOf(rows[static_cast<std::size_t>(y)], shift)), 1)
                << y;
    }
}

TEST(RenderRowBands, RowsThatVaryStayTexturedWithTheHalfTexelFilteringReaches) {
    const std::vector<std::uint32_t> rows(20, 0x336699FFu);
    struct Case {
        std::vector<int> odd;
        std::vector<std::pair<float, float>> textured;
    };
    const Case cases[] = {
        {{5, 6}, {{4.5f, 7.5f}}},
        {{0}, {{0.0f, 1.5f}}},
        {{19}, {{18.5f, 20.0f}}},
        {{3, 5}, {{2.5f, 4.5f}, {4.5f, 6.5f}}},  // one uniform row between: its centre is the seam
    };
    for (const Case& c : cases) {
        RowBands b;
        b.Build(Rows(rows, 6, c.odd));
        ExpectTiles(b, 20.0f);
        std::vector<std::pair<float, float>> textured;
        for (const RowBand& band : b.bands())
            if (band.textured) {
                textured.emplace_back(band.t0, band.t1);
                // Only the odd column and the texel either side of it.
                EXPECT_FLOAT_EQ(band.x0, 2.0f / 6.0f);
                EXPECT_FLOAT_EQ(band.x1, 5.0f / 6.0f);
            }
        EXPECT_EQ(textured, c.textured) << c.odd.front();
    }
    // Every row's ends differing: nothing to ramp.
    Picture ends = Rows(rows, 6);
    for (int y = 0; y < 20; ++y) ends.Set(0, y, 0xFF0000FFu);
    RowBands b;
    b.Build(ends);
    ExpectTiles(b, 20.0f);
    EXPECT_EQ(b.rampRows(), 0.0f);
}

TEST(RenderRowBands, ClearRowsFadeTheColourBesideThemNotBlack) {
    // Transparent (black) rows over an opaque colour: the ramp into them keeps the colour and
    // only loses alpha, as the uploaded texture does.
    std::vector<std::uint32_t> rows(10, 0x00000000u);
    for (int y = 5; y < 10; ++y) rows[static_cast<std::size_t>(y)] = 0x20C080FFu;
    RowBands b;
    b.Build(Rows(rows, 3));
    ExpectTiles(b, 10.0f);
    std::uint32_t c = 0;
    ASSERT_TRUE(ColourAt(b, 4, c));
    EXPECT_EQ(c, 0x20C08000u);
    // Built again from another picture of the same height: the old bands are gone.
    b.Build(Rows(std::vector<std::uint32_t>(10, 0xFFFFFFFFu), 3));
    ASSERT_TRUE(ColourAt(b, 4, c));
    EXPECT_EQ(c, 0xFFFFFFFFu);
}

}  // namespace
