// The scene's sky: a sky material mixes two skies by "_Blend" behind the world, from the horizon
// up; materials keep named float properties.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Painter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkyMaterial.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace engine::render;

constexpr std::uint32_t kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu, kBlue = 0x0000FFFFu, kBlack = 0x000000FFu;

bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 3) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFFu), cb = static_cast<int>((b >> shift) & 0xFFu);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

/// 540 x 960 (a pixel is two reference units); the camera level with the surface, so the horizon
/// is the middle row (480).
class RenderSkyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(renderer_.InitHeadless(540, 960));
        engine::GameObject* cam = scene_.CreateObject("Main Camera");
        cam->transform()->localPosition = {0.0f, 0.0f, -10.0f};
        cam->AddComponent<Camera>()->backgroundColor = Rgba(kBlack);
        // The first sky: red in its lower half, green in its upper half.
        Painter paint(first_);
        paint.FillRect({0, 0}, {4, 2}, Rgba(kRed));
        paint.FillRect({0, 2}, {4, 2}, Rgba(kGreen));
        Painter(second_).Clear(Rgba(kBlue));
        sky_.horizonSpan = 400.0f;  // 200 px: rows 280..480
        scene_.skybox = &sky_;
    }
    std::uint32_t At(int x, int y) { return renderer_.ReadPixel(x, y); }

    engine::Engine engine_;
    engine::Scene& scene_ = engine_.NewScene("sky");
    Renderer renderer_{engine_.log};
    Picture first_{"first", 4, 4};
    Picture second_{"second", 4, 4};
    SkyMaterial sky_{"Sky", &first_, &second_};
};

TEST_F(RenderSkyTest, TheFirstSkyStandsOnTheHorizonAndItsTopRowFillsAbove) {
    renderer_.Render(scene_);
    EXPECT_TRUE(Near(At(270, 470), kRed)) << std::hex << At(270, 470);    // just above the horizon
    EXPECT_TRUE(Near(At(270, 300), kGreen)) << std::hex << At(270, 300);  // the picture's upper half
    EXPECT_TRUE(Near(At(10, 20), kGreen)) << std::hex << At(10, 20);      // above it: the top row
    EXPECT_EQ(At(270, 700), kBlack);                                      // below the horizon: nothing
}

TEST_F(RenderSkyTest, BlendMixesTheSecondSkyOverTheFirst) {
    struct Case {
        float blend;
        std::uint32_t lowSky;  // at row 470
    };
    const Case cases[] = {
        {0.0f, kRed},
        {1.0f, kBlue},
        {0.5f, 0x80007FFFu},
        {2.0f, kBlue},                                    // clamped
        {-1.0f, kRed},                                    // clamped
        {std::numeric_limits<float>::quiet_NaN(), kRed},  // reads as 0
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sky_.SetFloat(SkyMaterial::kBlend, c.blend));
        renderer_.Render(scene_);
        EXPECT_TRUE(Near(At(270, 470), c.lowSky)) << c.blend << ": " << std::hex << At(270, 470);
    }
}

TEST_F(RenderSkyTest, TheSkyIsBehindEveryWorldSpriteAndAPlainMaterialDrawsNoSky) {
    auto* s = scene_.CreateObject("Sprite")->AddComponent<SpriteRenderer>();
    s->size = {1.0f, 1.0f};
    s->sortingOrder = -1000;
    s->color = Rgba(0xFFFFFFFFu);
    s->transform()->localPosition = {0.0f, 1.0f, 0.0f};
    renderer_.Render(scene_);
    EXPECT_EQ(At(270, 480 - 83), 0xFFFFFFFFu);  // 1 unit up = 960 / (10 tan 30) / 2 px

    Material plain("Plain");
    plain.DeclareFloat("_Blend", 1.0f);
    scene_.skybox = &plain;
    renderer_.Render(scene_);
    EXPECT_EQ(At(10, 20), kBlack);
}

TEST(Material, OnlyDeclaredPropertiesCanBeWrittenAndReadsFallBack) {
    Material m("M");
    EXPECT_FALSE(m.SetFloat("_Blend", 0.4f));  // undeclared: refused, nothing added
    EXPECT_TRUE(m.floats().empty());
    EXPECT_FLOAT_EQ(m.GetFloat("_Blend", -1.0f), -1.0f);
    m.DeclareFloat("_Blend", 0.2f);
    m.DeclareFloat("_Blend", 0.3f);  // declaring again resets, never duplicates
    ASSERT_EQ(m.floats().size(), 1u);
    EXPECT_TRUE(m.SetFloat("_Blend", 0.9f));
    EXPECT_FLOAT_EQ(m.GetFloat("_Blend"), 0.9f);

    SkyMaterial sky("S", nullptr, nullptr);
    EXPECT_TRUE(sky.HasFloat("_Blend"));
    sky.firstAmbient = {1.0f, 1.0f, 1.0f, 1.0f};
    sky.secondAmbient = {0.0f, 0.5f, 1.0f, 1.0f};
    sky.SetFloat("_Blend", 0.5f);
    EXPECT_FLOAT_EQ(sky.Ambient().r, 0.5f);
    EXPECT_FLOAT_EQ(sky.Ambient().g, 0.75f);
}

}  // namespace
