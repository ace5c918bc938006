#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/render/Painter.h"

namespace {

using namespace engine::render;

float AlphaAt(const Picture& p, int x, int y) {
    return UnpackRGBA(p.At(x, y)).a;
}

TEST(RenderPainter, FillCoversExactlyTheShapeWithSoftEdges) {
    Picture pic("t", 20, 20);
    Painter painter(pic);
    painter.FillRect({2.0f, 3.0f}, {10.0f, 5.5f}, Rgb(0xFF0000));
    EXPECT_EQ(pic.At(2, 3), 0xFF0000FFu);   // inside, at the bottom-left corner pixel
    EXPECT_EQ(pic.At(11, 7), 0xFF0000FFu);  // inside, at the top-right whole pixel
    EXPECT_EQ(pic.At(1, 3), 0u);
    EXPECT_EQ(pic.At(12, 3), 0u);
    EXPECT_NEAR(AlphaAt(pic, 5, 8), 0.5f, 0.01f);  // the half-covered top row
    EXPECT_EQ(pic.At(5, 9), 0u);
}

TEST(RenderPainter, EvenOddContoursCutHoles) {
    Picture pic("ring", 40, 40);
    Painter painter(pic);
    Path ring;
    ring.AddEllipse({20.0f, 20.0f}, {14.5f, 14.5f}).AddEllipse({20.0f, 20.0f}, {7.0f, 7.0f});
    painter.Fill(ring, Color(1.0f));
    EXPECT_EQ(AlphaAt(pic, 20, 20), 0.0f);    // the hole
    EXPECT_EQ(AlphaAt(pic, 20, 31), 1.0f);    // the band
    EXPECT_EQ(AlphaAt(pic, 2, 2), 0.0f);      // outside
    const float edge = AlphaAt(pic, 34, 20);  // the outer rim, near x = 34.5, halves this pixel
    EXPECT_GT(edge, 0.2f);
    EXPECT_LT(edge, 0.9f);
}

TEST(RenderPainter, StrokeHasTheAskedWidthAndRoundCaps) {
    Picture pic("line", 40, 20);
    Painter painter(pic);
    painter.Line({5.0f, 10.0f}, {35.0f, 10.0f}, 4.0f, Rgb(0x0000FF));
    EXPECT_EQ(pic.At(20, 9), 0x0000FFFFu);
    EXPECT_EQ(pic.At(20, 11), 0x0000FFFFu);
    EXPECT_EQ(AlphaAt(pic, 20, 13), 0.0f);  // 2 px above the centre line is the edge
    EXPECT_GT(AlphaAt(pic, 3, 10), 0.5f);   // the cap reaches past the end point
    EXPECT_EQ(AlphaAt(pic, 0, 10), 0.0f);
    painter.Stroke(Path().MoveTo({0, 0}).LineTo({10, 0}), 0.0f, Color(1.0f));  // zero width draws nothing
    EXPECT_EQ(AlphaAt(pic, 5, 0), 0.0f);
}

TEST(RenderPainter, GradientsRunFromTheirFirstToTheirSecondColour) {
    const Paint linear = Paint::Linear({0, 0}, Rgb(0x000000), {10, 0}, Rgb(0xFFFFFF));
    EXPECT_EQ(PackRGBA(linear.At({-5, 3})), 0x000000FFu);  // clamped before the start
    EXPECT_EQ(PackRGBA(linear.At({5, 7})), 0x808080FFu);   // halfway, whatever the other axis
    EXPECT_EQ(PackRGBA(linear.At({20, 0})), 0xFFFFFFFFu);
    const Paint radial = Paint::Radial({0, 0}, 10.0f, Rgba(0xFF0000FF), Rgba(0xFF000000));
    EXPECT_EQ(PackRGBA(radial.At({0, 0})), 0xFF0000FFu);
    EXPECT_EQ(PackRGBA(radial.At({0, 5})), 0xFF000080u);
    EXPECT_EQ(PackRGBA(radial.At({30, 0})), 0xFF000000u);
}

TEST(RenderPainter, BlendingIsSourceOverWithStraightAlpha) {
    EXPECT_EQ(Painter::BlendOver(0xFFFFFFFFu, {0.0f, 0.0f, 0.0f, 0.5f}), 0x808080FFu);  // half black on white
    EXPECT_EQ(Painter::BlendOver(0x00000000u, {1.0f, 0.0f, 0.0f, 0.5f}),
              0xFF000080u);  // colour kept on clear
    EXPECT_EQ(Painter::BlendOver(0x12345678u, {1.0f, 1.0f, 1.0f, 0.0f}), 0x12345678u);

    Picture fish("fish", 4, 4);
    Painter(fish).FillRect({0, 0}, {4, 4}, Rgba(0x33AA5580));
    Picture shadow("shadow", 4, 4);
    Painter(shadow).DrawPicture(fish, {1, 1}, Color(0.0f, 0.0f, 0.0f, 1.0f));  // a silhouette, shifted
    EXPECT_EQ(shadow.At(0, 0), 0u);
    EXPECT_EQ(shadow.At(1, 1), 0x00000080u);
}

TEST(RenderPicture, AccessOutsideIsHarmlessAndCopiesAreNewPictures) {
    Picture pic("p", 3, 2);
    pic.Set(-1, 0, 0xFFFFFFFFu);
    pic.Set(3, 0, 0xFFFFFFFFu);
    pic.Set(0, 2, 0xFFFFFFFFu);
    EXPECT_EQ(pic.At(-1, 0), 0u);
    EXPECT_EQ(pic.At(0, 2), 0u);
    pic.Set(0, 1, 0xAABBCCDDu);  // top-left in y-up terms is the first stored pixel
    EXPECT_EQ(pic.pixels()[0], 0xAABBCCDDu);

    const Picture copy = pic;
    EXPECT_NE(copy.id(), pic.id());
    EXPECT_EQ(copy.At(0, 1), 0xAABBCCDDu);
    Picture moved = std::move(pic);
    EXPECT_EQ(moved.At(0, 1), 0xAABBCCDDu);
    EXPECT_NE(moved.id(), pic.id());  // NOLINT(bugprone-use-after-move): the husk must not share the id

    Picture huge("huge", 100000, -5);
    EXPECT_EQ(huge.width(), Picture::kMaxSide);
    EXPECT_EQ(huge.height(), 0);
}

}  // namespace

namespace {

TEST(RenderPainter, DegenerateShapesAndOffsetsDrawNothingAndDoNotFault) {
    Picture pic("p", 8, 8);
    Painter painter(pic);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 3e38f;
    painter.FillPolygon(std::vector<glm::vec2>{{nan, 0}, {4, nan}, {2, 2}}, Color(1.0f));
    painter.FillRect({-huge, -huge}, {huge, huge}, Color(1.0f));  // ends short of the picture
    painter.Stroke(Path().MoveTo({huge, 1}).LineTo({-huge, 1}), 2.0f, Color(0.0f, 0.0f, 1.0f, 1.0f));
    painter.Fill(Path().QuadTo({huge, huge}, {nan, nan}), Color(1.0f));
    painter.DrawPicture(pic, {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pic.At(x, y) & 0xFFFF0000u, 0u) << x << "," << y;  // no red or green
}

}  // namespace

namespace {

// Cairo paints premultiplied ARGB straight over the picture's straight RGBA storage, y down where
// the picture is y up; these check the conversions at the seams.
TEST(RenderPainterCairo, ColoursAndOrientationSurviveTheConversions) {
    Picture pic("t", 7, 5);  // an odd width: rows are not a multiple of any vector size
    Painter painter(pic);
    painter.FillRect({0, 0}, {7, 5}, Rgba(0xFF000080));  // half red on clear keeps its colour
    EXPECT_EQ(pic.At(3, 2), 0xFF000080u);
    painter.FillRect({0, 0}, {7, 5}, Rgba(0x0000FF80));  // half blue over it
    const Color mixed = UnpackRGBA(pic.At(3, 2));
    EXPECT_NEAR(mixed.r, 1.0f / 3.0f, 0.02f);
    EXPECT_NEAR(mixed.b, 2.0f / 3.0f, 0.02f);
    EXPECT_NEAR(mixed.a, 0.75f, 0.01f);

    // A gradient runs the way its points say, in y-up pixels like the shapes.
    Picture ramp("ramp", 4, 20);
    Painter(ramp).FillRect({0, 0}, {4, 20}, Paint::Linear({0, 0}, Rgb(0x000000), {0, 20}, Rgb(0xFFFFFF)));
    for (int y : {1, 10, 18}) {
        SCOPED_TRACE(y);
        const float expected = (static_cast<float>(y) + 0.5f) / 20.0f;
        EXPECT_NEAR(UnpackRGBA(ramp.At(2, y)).g, expected, 0.02f);
    }
    Picture spot("spot", 21, 21);
    Painter(spot).FillRect({0, 0}, {21, 21}, Paint::Radial({5, 15}, 8.0f, Rgb(0xFFFFFF), Rgb(0x000000)));
    EXPECT_GT(UnpackRGBA(spot.At(5, 15)).r, 0.9f);  // top-left in y-up terms
    EXPECT_EQ(UnpackRGBA(spot.At(15, 5)).r, 0.0f);
}

TEST(RenderPainterCairo, PixelsAShapeMissesKeepTheirExactValues) {
    // Nearly clear pixels cannot make the trip to premultiplied and back unchanged; the ones a
    // shape does not cover must not be rounded on the way.
    Picture pic("t", 16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pic.Set(x, y, 0x12345603u + static_cast<std::uint32_t>(x) * 0x01020300u);
    const std::vector<std::uint32_t> before(pic.pixels().begin(), pic.pixels().end());
    Painter painter(pic);
    painter.FillEllipse({8, 8}, {3, 3}, Color(1.0f));
    painter.Line({2, 2}, {2, 2.5f}, 1.0f, Color(1.0f));
    int changed = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool near = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(8.0f)) < 4.5f ||
                              glm::length(glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(2.0f, 2.25f)) < 2.0f;
            const std::uint32_t now = pic.pixels()[pic.IndexOf(x, y)];
            if (!near) {
                EXPECT_EQ(now, before[pic.IndexOf(x, y)]) << x << "," << y;
            }
            changed += now != before[pic.IndexOf(x, y)];
        }
    EXPECT_GT(changed, 20);
}

TEST(RenderPainterCairo, CurvesAreFilledAsCurvesAndBoundedByTheirExtremes) {
    glm::vec2 min, max;
    Path().AddEllipse({10, 20}, {6, 4}).Bounds(min, max);
    EXPECT_NEAR(min.x, 4.0f, 1e-4f);
    EXPECT_NEAR(max.y, 24.0f, 1e-4f);
    Path().MoveTo({0, 0}).QuadTo({5, 10}, {10, 0}).Bounds(min, max);  // peaks at half the control's height
    EXPECT_NEAR(max.y, 5.0f, 1e-4f);
    EXPECT_NEAR(max.x, 10.0f, 1e-4f);

    // A disc's area comes out as pi r^2 to within the edge's rounding.
    Picture pic("disc", 64, 64);
    Painter(pic).FillEllipse({32, 32}, {20, 20}, Color(1.0f));
    float area = 0.0f;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) area += AlphaAt(pic, x, y);
    EXPECT_NEAR(area, 3.14159265f * 400.0f, 4.0f);

    // A stroked contour of one point is a round dot; a Close ends the contour, so the next
    // LineTo starts a new one instead of drawing back from the closed contour's start.
    Picture dots("dots", 32, 16);
    Painter(dots).Stroke(Path().MoveTo({4, 8}).Close().LineTo({28, 8}).LineTo({28, 8}), 4.0f, Color(1.0f));
    EXPECT_EQ(AlphaAt(dots, 16, 8), 0.0f);
    EXPECT_GT(AlphaAt(dots, 28, 8), 0.9f);
    Picture lone("lone", 16, 16);
    Painter(lone).Stroke(Path().MoveTo({8, 8}), 4.0f, Color(1.0f));
    EXPECT_GT(AlphaAt(lone, 8, 8), 0.9f);
    EXPECT_EQ(AlphaAt(lone, 8, 12), 0.0f);
}

TEST(RenderPainterCairo, APointThatIsNotFiniteLeavesTheRestOfTheShapeDrawn) {
    // The art computes outlines from powers and roots; one NaN at a fin's end once cut the fin.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Picture pic("p", 20, 20);
    Painter painter(pic);
    painter.FillPolygon(std::vector<glm::vec2>{{2, 2}, {18, 2}, {nan, 10}, {18, 18}, {2, 18}}, Color(1.0f));
    EXPECT_EQ(AlphaAt(pic, 10, 10), 1.0f);
    EXPECT_EQ(AlphaAt(pic, 3, 3), 1.0f);
    EXPECT_EQ(AlphaAt(pic, 19, 10), 0.0f);
    glm::vec2 min, max;
    Path().MoveTo({2, 2}).LineTo({nan, 50}).LineTo({4, 6}).Bounds(min, max);
    EXPECT_EQ(min, glm::vec2(2, 2));
    EXPECT_EQ(max, glm::vec2(4, 6));
}

TEST(RenderPainterCairo, APainterFollowsItsPictureThroughAResize) {
    Picture pic("t", 4, 4);
    Painter painter(pic);
    painter.FillRect({0, 0}, {4, 4}, Color(1.0f));
    pic.Resize(300, 200);  // new, larger storage: the old surface would point at freed memory
    painter.FillRect({250, 150}, {10, 10}, Rgb(0x00FF00));
    EXPECT_EQ(pic.At(255, 155), 0x00FF00FFu);
    EXPECT_EQ(pic.At(0, 0), 0u);
    pic.Resize(0, 0);
    painter.FillRect({0, 0}, {4, 4}, Color(1.0f));  // an empty picture takes nothing and does not fault
    painter.DrawPicture(pic, {0, 0});
}

}  // namespace
