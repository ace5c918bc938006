/*
 * Checks two mappings onto one canvas that has y up and is 1080 by 1920 at its base size.
 * CameraView and Camera project world points onto it in perspective and bring canvas points back
 * to the plane z = 0. Letterbox fits the canvas into a window whose pixels run y down, first
 * directly from a table of sizes, then through a headless Renderer. Both pairs of conversions get
 * a round trip besides points worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Renderer.h"

namespace {

using engine::render::Camera;
using engine::render::CameraView;
using engine::render::Letterbox;

TEST(RenderCamera, PlaneFillsTheCanvasHeightAndFarLayersShrink) {
    CameraView view;
    view.position = {3.0f, -2.0f, -10.0f};
    view.tanHalfFov = std::tan(glm::radians(30.0f));
    // The plane z = 0 is 10 units from the camera, so half the visible height there is 10 * 0.577
    // = 5.77 world units, which spans 960 canvas units.
    const float half = view.HalfHeight();
    EXPECT_NEAR(half, 10.0f * std::tan(glm::radians(30.0f)), 1e-5f);

    // The camera's own point is the canvas centre; a half-height up is the canvas top.
    EXPECT_EQ(view.WorldToReference({3.0f, -2.0f, 0.0f}), glm::vec2(540.0f, 960.0f));
    const glm::vec2 top = view.WorldToReference({3.0f, -2.0f + half, 0.0f});
    EXPECT_NEAR(top.y, 1920.0f, 1e-3f);
    const glm::vec2 side = view.WorldToReference({3.0f + half * 9.0f / 16.0f, -2.0f, 0.0f});
    EXPECT_NEAR(side.x, 1080.0f, 1e-3f);

    // At z = 10 (twice the distance) an offset shows at half the size.
    const glm::vec2 far = view.WorldToReference({3.0f, -2.0f + half, 10.0f});
    EXPECT_NEAR(far.y - 960.0f, 480.0f, 1e-3f);
    // A point at the camera's own depth has no distance to divide by, so it does not count as in
    // front.
    EXPECT_FALSE(view.InFront(-10.0f));
    EXPECT_TRUE(view.InFront(0.0f));
}

TEST(RenderCamera, ReferenceToWorldUndoesWorldToReferenceOnThePlane) {
    engine::Engine e;
    engine::Scene& s = e.NewScene("cam");
    engine::GameObject* obj = s.CreateObject("Main Camera");
    obj->transform()->localPosition = {12.5f, -30.0f, -14.0f};
    auto* cam = obj->AddComponent<Camera>();
    cam->fieldOfView = 45.0f;
    ASSERT_EQ(Camera::FindActive(s), cam);

    // The last point lies outside the canvas, so neither direction may clamp.
    for (const glm::vec2 ref :
         {glm::vec2(0, 0), glm::vec2(1080, 1920), glm::vec2(123.5f, 1700.25f), glm::vec2(-40, 2000)}) {
        const glm::vec3 world = cam->ReferenceToWorld(ref);
        EXPECT_FLOAT_EQ(world.z, 0.0f);
        const glm::vec2 back = cam->WorldToReference(world);
        EXPECT_NEAR(back.x, ref.x, 1e-2f);
        EXPECT_NEAR(back.y, ref.y, 1e-2f);
    }

    // Disabling the component is enough to drop it from the search, and FindActive then returns
    // null.
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::FindActive(s), nullptr);
}

struct LetterboxCase {
    // Becomes part of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    int width, height;
    // Window pixels per canvas unit, then the thickness of one bar in pixels. At 1920 x 1080 the
    // canvas takes 2560 * 0.5625 = 1440 pixels across, leaving 240 on each side.
    float scale, offsetX, offsetY;
    float canvasWidth, canvasHeight;
};

class RenderLetterboxTest : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(RenderLetterboxTest, CanvasIsFittedAndCentred) {
    const LetterboxCase& c = GetParam();
    const Letterbox box = Letterbox::Fit(c.width, c.height);
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    EXPECT_NEAR(box.offsetX, c.offsetX, 1e-3f);
    EXPECT_NEAR(box.offsetY, c.offsetY, 1e-3f);
    EXPECT_NEAR(box.canvas.width, c.canvasWidth, 0.01f);
    EXPECT_NEAR(box.canvas.height, c.canvasHeight, 0.01f);

    // The canvas corners land on the inner edges of the bars, y flipped.
    const glm::vec2 bottomLeft = box.WindowToReference({c.offsetX, c.height - c.offsetY});
    EXPECT_NEAR(bottomLeft.x, 0.0f, 1e-3f);
    EXPECT_NEAR(bottomLeft.y, 0.0f, 1e-3f);
    const glm::vec2 topRight = box.WindowToReference({c.width - c.offsetX, c.offsetY});
    EXPECT_NEAR(topRight.x, c.canvasWidth, 1e-2f);
    EXPECT_NEAR(topRight.y, c.canvasHeight, 1e-2f);
    // In the landscape case x = 17 falls inside the 240-pixel left bar and maps to about -396, so
    // bar pixels must keep their out-of-canvas values to come back unchanged.
    const glm::vec2 there = box.ReferenceToWindow(box.WindowToReference({17.0f, 33.0f}));
    EXPECT_NEAR(there.x, 17.0f, 1e-3f);
    EXPECT_NEAR(there.y, 33.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RenderLetterboxTest,
    // A phone's shape fills the output with a canvas that keeps 1080 across (or 1920 up) and grows
    // the other way; bars only past 9:21 tall or 3:4 wide.
    ::testing::Values(LetterboxCase{"Exact", 1080, 1920, 1.0f, 0.0f, 0.0f, 1080.0f, 1920.0f},
                      LetterboxCase{"HalfSize", 540, 960, 0.5f, 0.0f, 0.0f, 1080.0f, 1920.0f},
                      LetterboxCase{"TallPhoneGrowsTheCanvas", 390, 844, 390.0f / 1080.0f, 0.0f, 0.0f, 1080.0f,
                                    1080.0f * 844.0f / 390.0f},
                      LetterboxCase{"TallestPhone", 900, 2100, 900.0f / 1080.0f, 0.0f, 0.0f, 1080.0f, 2520.0f},
                      LetterboxCase{"TabletGrowsItAcross", 1200, 1600, 1200.0f / 1440.0f, 0.0f, 0.0f, 1440.0f,
                                    1920.0f},
                      LetterboxCase{"BeyondTallestBarsAboveAndBelow", 1000, 3000, 1000.0f / 1080.0f, 0.0f,
                                    0.5f * (3000.0f - 2520.0f * 1000.0f / 1080.0f), 1080.0f, 2520.0f},
                      LetterboxCase{"LandscapeBarsLeftAndRight", 1920, 1080, 0.5625f, 240.0f, 0.0f, 2560.0f,
                                    1920.0f}),
    [](const ::testing::TestParamInfo<LetterboxCase>& info) { return std::string(info.param.name); });

TEST(RenderLetterbox, HeadlessRendererMapsWindowPixelsThroughTheBars) {
    engine::Log log;
    engine::render::Renderer renderer(log);
    // Landscape, wider than any tablet: a 2560 x 1920 canvas at 400/1920, bars left and right.
    ASSERT_TRUE(renderer.InitHeadless(800, 400));
    const float scale = 400.0f / 1920.0f;
    // The canvas takes 2560 * 0.2083 = 533.3 pixels, so each bar is 133.3 wide; pixel 128 below
    // then maps to about x = -25.6.
    const float bar = 0.5f * (800.0f - 2560.0f * scale);
    const glm::vec2 centre = renderer.WindowToReference(400, 200);
    EXPECT_NEAR(centre.x, 1280.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 960.0f, 1e-2f);
    EXPECT_LT(renderer.WindowToReference(static_cast<int>(bar) - 5, 200).x, 0.0f);  // in the left bar
    EXPECT_NEAR(renderer.WindowToReference(0, 0).y, 1920.0f, 1e-2f);
}

}  // namespace
