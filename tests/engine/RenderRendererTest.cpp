#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Painter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::GameObject;
using namespace engine::render;
using namespace engine::ui;

constexpr std::uint32_t kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu, kBlue = 0x0000FFFFu, kBlack = 0x000000FFu;

bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFFu), cb = static_cast<int>((b >> shift) & 0xFFu);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

/// A 540 x 960 headless frame: half the reference canvas, so one pixel is two reference units.
class RenderRendererTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(renderer_.InitHeadless(540, 960)); }

    Camera* AddCamera(std::uint32_t background) {
        GameObject* obj = scene_.CreateObject("Main Camera");
        obj->transform()->localPosition = {0.0f, 0.0f, -10.0f};
        auto* cam = obj->AddComponent<Camera>();
        cam->fieldOfView = 60.0f;
        cam->backgroundColor = Rgba(background);
        return cam;
    }
    SpriteRenderer* AddSprite(const Picture* picture, glm::vec3 at, glm::vec2 size, int order = 0) {
        GameObject* obj = scene_.CreateObject("Sprite");
        obj->transform()->localPosition = at;
        auto* s = obj->AddComponent<SpriteRenderer>();
        s->sprite = picture;
        s->size = size;
        s->sortingOrder = order;
        return s;
    }
    GameObject* AddCanvas(int order = 0) {
        GameObject* obj = scene_.CreateObject("Canvas");
        obj->AddComponent<Canvas>()->sortingOrder = order;
        obj->AddComponent<RectTransform>();
        return obj;
    }
    /// A plain image with its bottom-left at (x, y) reference units in its parent.
    Image* AddImage(GameObject* parent, float x, float y, float w, float h, std::uint32_t rgba) {
        GameObject* obj = scene_.CreateObject("Image", parent);
        auto* rt = obj->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.0f);
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        auto* image = obj->AddComponent<Image>();
        image->color = Rgba(rgba);
        return image;
    }
    static Picture Solid(std::uint32_t rgba, int w = 8, int h = 8) {
        Picture p("solid", w, h);
        Painter(p).Clear(Rgba(rgba));
        return p;
    }
    /// Window pixel of a reference point, on this half-size frame.
    std::uint32_t AtRef(float x, float y) {
        return renderer_.ReadPixel(static_cast<int>(x * 0.5f), static_cast<int>((1920.0f - y) * 0.5f));
    }
    int CountNear(int x0, int y0, int x1, int y1, std::uint32_t rgba, int tolerance) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Near(renderer_.ReadPixel(x, y), rgba, tolerance) ? 1 : 0;
        return n;
    }

    engine::Engine engine_;
    engine::Scene& scene_ = engine_.NewScene("render");
    Renderer renderer_{engine_.log};
};

TEST_F(RenderRendererTest, KnownSceneLandsOnKnownPixelsAndInThePng) {
    AddCamera(kBlue);
    const Picture green = Solid(kGreen);
    AddSprite(&green, {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f});  // 2 units = 2 * 960 / (10 tan 30) ref = 166 px wide
    AddImage(AddCanvas(), 100, 100, 200, 100, kRed);
    renderer_.Render(scene_);

    EXPECT_EQ(renderer_.ReadPixel(100, 885), kRed);
    EXPECT_EQ(renderer_.ReadPixel(51, 861), kRed);
    EXPECT_EQ(renderer_.ReadPixel(48, 885), kBlue);  // just left of the image
    EXPECT_EQ(renderer_.ReadPixel(270, 480), kGreen);
    EXPECT_EQ(renderer_.ReadPixel(270 + 80, 480 - 80), kGreen);
    EXPECT_EQ(renderer_.ReadPixel(270 + 87, 480), kBlue);  // just past the sprite's edge
    EXPECT_EQ(renderer_.ReadPixel(5, 5), kBlue);

    const std::filesystem::path png =
        std::filesystem::path(::testing::TempDir()) / "saltline_render_test.png";
    ASSERT_TRUE(renderer_.SavePNG(png.string()));
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(argb->w, 540);
    EXPECT_EQ(argb->h, 960);
    auto pixel = [&](int x, int y) {
        const Uint32 v =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch)[x];
        return (v << 8) | (v >> 24);
    };
    EXPECT_EQ(pixel(100, 885), kRed);
    EXPECT_EQ(pixel(270, 480), kGreen);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(png);
    EXPECT_FALSE(renderer_.SavePNG(""));
}

// A loading scene's textures go up ahead of its first frame within the budget given, a picture at
// least a call; a kept scene's UI draws over the active one; the textures of pictures that are gone
// are let go when asked, the others stay.
TEST_F(RenderRendererTest, TexturesPreparedAheadOverlaysOnTopAndGoneOnesReleased) {
    const Picture red = Solid(0xFF0000FFu), blue = Solid(0x0000FFFFu);
    auto doomed = std::make_unique<Picture>(Solid(0x00FF00FFu));
    AddCamera(0x000000FFu);
    AddSprite(&red, {0, 0, 0}, {1, 1});
    AddSprite(&blue, {0, 0, 0}, {1, 1});
    SpriteRenderer* doomedSprite = AddSprite(doomed.get(), {0, 0, 0}, {1, 1});
    EXPECT_FALSE(renderer_.PrepareTextures(scene_, 0.0)) << "one picture a call without time";
    EXPECT_EQ(renderer_.stats().textureUploads, 1);
    while (!renderer_.PrepareTextures(scene_, 0.0)) {
    }
    EXPECT_EQ(renderer_.stats().textureUploads, 3);
    EXPECT_TRUE(renderer_.PrepareTextures(scene_, 0.0));

    engine::Engine other;
    engine::Scene& over = other.NewScene("over");
    GameObject* canvas = over.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>()->sizeDelta = {1080.0f, 1920.0f};
    GameObject* face = over.CreateObject("Face", canvas);
    auto* rt = face->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    face->AddComponent<Image>()->color = Rgba(0xFFFFFFFFu);
    renderer_.Render(scene_, &over);
    EXPECT_EQ(renderer_.stats().textureUploads, 3) << "prepared textures are not uploaded again";
    EXPECT_TRUE(Near(AtRef(100.0f, 100.0f), 0xFFFFFFFFu));
    const int before = renderer_.stats().cachedTextures;
    doomedSprite->sprite = nullptr;
    doomed.reset();
    renderer_.ReleaseUnused();
    renderer_.Render(scene_);
    EXPECT_EQ(renderer_.stats().cachedTextures, before - 1);
}

TEST(RenderRenderer, WideOutputHasBlackBarsBesideTheCanvas) {
    engine::Engine e;
    engine::Scene& s = e.NewScene("bars");
    GameObject* camera = s.CreateObject("Main Camera");
    camera->transform()->localPosition.z = -10.0f;
    camera->AddComponent<Camera>()->backgroundColor = Rgb(0x336699);
    Renderer r(e.log);
    // Landscape: the canvas grows across only to 3:4 (2560 x 1920, 640 px wide here), bars beside it.
    ASSERT_TRUE(r.InitHeadless(800, 480));
    r.Render(s);
    EXPECT_EQ(r.ReadPixel(40, 240), kBlack);
    EXPECT_EQ(r.ReadPixel(760, 240), kBlack);
    EXPECT_EQ(r.ReadPixel(400, 240), 0x336699FFu);
    EXPECT_EQ(r.ReadPixel(86, 10), 0x336699FFu);
}

TEST_F(RenderRendererTest, WorldDrawsBySortingOrderThenFartherFirst) {
    AddCamera(kBlack);
    const Picture red = Solid(kRed), green = Solid(kGreen), blue = Solid(kBlue);
    AddSprite(&red, {-1.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, 2);  // made first, drawn last
    AddSprite(&green, {-1.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, 1);
    AddSprite(&blue, {1.0f, 0.0f, -1.0f}, {1.0f, 1.0f});  // nearer, made first
    AddSprite(&green, {1.0f, 0.0f, 1.0f}, {3.0f, 3.0f});  // farther, made later
    renderer_.Render(scene_);
    const float k = 960.0f / (10.0f * std::tan(glm::radians(30.0f)));
    EXPECT_EQ(AtRef(540 - k, 960), kRed);
    EXPECT_EQ(AtRef(540 + k * 10.0f / 9.0f, 960), kBlue);
}

TEST_F(RenderRendererTest, NegativeScaleMirrorsAndRotationTurns) {
    AddCamera(kBlack);
    Picture halves("halves", 16, 8);
    Painter(halves).FillRect({0, 0}, {8, 8}, Rgba(kRed));
    Painter(halves).FillRect({8, 0}, {8, 8}, Rgba(kBlue));
    SpriteRenderer* s = AddSprite(&halves, {0.0f, 0.0f, 0.0f}, {2.0f, 1.0f});
    renderer_.Render(scene_);
    const float k = 960.0f / (10.0f * std::tan(glm::radians(30.0f)));
    // Blits filter, the triangle path of a turned quad does not: allow a few steps of mixing.
    EXPECT_TRUE(Near(AtRef(540 - 0.5f * k, 960), kRed, 8));
    s->transform()->localScale.x = -1.0f;
    renderer_.Render(scene_);
    EXPECT_TRUE(Near(AtRef(540 - 0.5f * k, 960), kBlue, 8));
    s->transform()->localScale.x = 1.0f;
    for (const float turn : {90.0f, 270.0f}) {  // the left half points down, then up
        s->transform()->localEulerAngles.z = turn;
        renderer_.Render(scene_);
        const float down = turn == 90.0f ? -1.0f : 1.0f;
        EXPECT_TRUE(Near(AtRef(540, 960 + down * 0.5f * k), kRed, 8)) << turn;
        EXPECT_TRUE(Near(AtRef(540, 960 - down * 0.5f * k), kBlue, 8)) << turn;
        EXPECT_EQ(AtRef(540 - 0.8f * k, 960), kBlack) << turn;
    }
}

TEST_F(RenderRendererTest, UiRespectsGroupAlphaMasksFillsAndCorners) {
    AddCamera(kBlack);
    GameObject* canvas = AddCanvas();
    // Half-alpha white over black: mid grey.
    Image* faded = AddImage(canvas, 0, 0, 200, 200, 0xFFFFFFFFu);
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    // A masked panel whose child spills to the right.
    Image* panel = AddImage(canvas, 300, 0, 200, 200, 0x000000FFu);
    panel->gameObject()->AddComponent<RectMask2D>();
    AddImage(panel->gameObject(), 0, 0, 400, 200, kGreen);
    // A gauge filled halfway from the left.
    Image* gauge = AddImage(canvas, 0, 400, 400, 100, kRed);
    gauge->type = Image::Type::Filled;
    gauge->fillAmount = 0.5f;
    // A rounded panel: its corner pixel stays clear, its middle does not.
    Image* round = AddImage(canvas, 600, 600, 300, 300, kBlue);
    round->cornerRadius = 60.0f;
    // A radial timer three quarters done, from the top, clockwise: the top-left quarter is empty.
    Image* timer = AddImage(canvas, 0, 1000, 400, 400, kGreen);
    timer->type = Image::Type::Filled;
    timer->fillMethod = Image::FillMethod::Radial360;
    timer->fillOrigin = 2;
    timer->fillAmount = 0.75f;
    renderer_.Render(scene_);

    EXPECT_TRUE(Near(AtRef(100, 100), 0x808080FFu, 2));
    EXPECT_EQ(AtRef(400, 100), kGreen);
    EXPECT_EQ(AtRef(600, 100), kBlack);  // clipped by the mask
    EXPECT_EQ(AtRef(100, 450), kRed);
    EXPECT_EQ(AtRef(300, 450), kBlack);
    EXPECT_EQ(AtRef(750, 750), kBlue);
    EXPECT_EQ(AtRef(602, 602), kBlack);
    EXPECT_EQ(AtRef(300, 1300), kGreen);  // top-right
    EXPECT_EQ(AtRef(300, 1100), kGreen);  // bottom-right
    EXPECT_EQ(AtRef(100, 1100), kGreen);  // bottom-left
    EXPECT_EQ(AtRef(100, 1300), kBlack);  // top-left: not yet
}

TEST_F(RenderRendererTest, TextIsRasterisedOnlyWhenItChanges) {
    GameObject* canvas = AddCanvas();
    GameObject* obj = scene_.CreateObject("Label", canvas);
    auto* rt = obj->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.0f);
    rt->anchoredPosition = {0.0f, 1000.0f};
    rt->sizeDelta = {1080.0f, 200.0f};
    auto* text = obj->AddComponent<Text>();
    text->fontSize = 120.0f;
    text->bold = true;
    text->SetText("<color=red>MMMM</color> MM");

    renderer_.Render(scene_);
    const int first = renderer_.stats().textRasterizations;
    EXPECT_EQ(first, 1);
    // Upper-left aligned: the red word starts at the left of the rect's top line.
    EXPECT_GT(CountNear(0, 360, 270, 460, kRed, 40), 200);  // the rect spans rows 360..460
    EXPECT_EQ(CountNear(0, 0, 540, 960, kGreen, 40), 0);

    const int uploads = renderer_.stats().textureUploads;
    for (int i = 0; i < 5; ++i) renderer_.Render(scene_);
    EXPECT_EQ(renderer_.stats().textRasterizations, first);
    EXPECT_EQ(renderer_.stats().textureUploads, uploads);

    text->SetText("<color=#00FF00>MMMM</color> MM");
    renderer_.Render(scene_);
    EXPECT_EQ(renderer_.stats().textRasterizations, first + 1);
    EXPECT_GT(CountNear(0, 0, 540, 960, kGreen, 40), 200);
    EXPECT_EQ(CountNear(0, 0, 540, 960, kRed, 40), 0);
}

TEST_F(RenderRendererTest, LinesAndWorldTextDrawWhereTheyStand) {
    AddCamera(kBlack);
    GameObject* guide = scene_.CreateObject("Guide");
    auto* line = guide->AddComponent<LineRenderer>();
    line->points = {{-2.0f, -1.0f, 0.0f}, {2.0f, -1.0f, 0.0f}};
    line->startWidth = line->endWidth = 0.3f;
    line->color = Rgba(kRed);
    Picture dash("dash", 4, 1);  // half dash, half gap
    dash.Set(0, 0, 0xFFFFFFFFu);
    dash.Set(1, 0, 0xFFFFFFFFu);
    GameObject* dashed = scene_.CreateObject("Dashed");
    auto* dashes = dashed->AddComponent<LineRenderer>();
    dashes->points = {{-2.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 0.0f}};
    dashes->startWidth = dashes->endWidth = 0.3f;
    dashes->texture = &dash;
    dashes->tileLength = 1.0f;
    dashes->color = Rgba(kBlue);
    GameObject* bait = scene_.CreateObject("Countdown");
    bait->transform()->localPosition = {0.0f, 2.5f, 0.0f};
    auto* countdown = bait->AddComponent<WorldText>();
    countdown->SetText("88");
    countdown->size = 1.0f;
    countdown->color = Rgba(kGreen);
    renderer_.Render(scene_);

    const float k = 960.0f / (10.0f * std::tan(glm::radians(30.0f)));
    EXPECT_EQ(AtRef(540, 960 - k), kRed);
    EXPECT_EQ(AtRef(540, 960 - k + 0.3f * k), kBlack);
    // Dashes: the first quarter of each world unit is blue, the third quarter is a gap.
    EXPECT_EQ(AtRef(540 + 0.15f * k, 960 + k), kBlue);
    EXPECT_EQ(AtRef(540 + 0.65f * k, 960 + k), kBlack);
    const int cx = 270, cy = static_cast<int>((1920.0f - (960.0f + 2.5f * k)) * 0.5f);
    EXPECT_GT(CountNear(cx - 60, cy - 40, cx + 60, cy + 40, kGreen, 60), 150);
}

TEST_F(RenderRendererTest, SpritesOutOfViewAreNotDrawnAndWideOnesMapAcrossTheFrame) {
    AddCamera(kBlack);
    const Picture green = Solid(kGreen);
    for (int i = 0; i < 200; ++i)  // a sea of fish beyond the right edge, above and below
        AddSprite(&green, {30.0f + static_cast<float>(i), static_cast<float>(i % 7 - 3) * 20.0f, 0.0f},
                  {1, 1});
    Picture halves("halves", 1024, 8);
    Painter(halves).FillRect({0, 0}, {512, 8}, Rgba(kRed));
    Painter(halves).FillRect({512, 0}, {512, 8}, Rgba(kBlue));
    // Nearly twenty times as wide as the view: cut to the frame, its halves must still meet at
    // x = 0 (a texel is 20 reference units across here).
    SpriteRenderer* wide = AddSprite(&halves, {0.0f, 0.0f, 0.0f}, {120.0f, 1.0f});
    struct Case {
        bool flip;
        std::uint32_t left, right;
    };
    for (const Case& c : {Case{false, kRed, kBlue}, Case{true, kBlue, kRed}}) {
        wide->flipX = c.flip;
        renderer_.Render(scene_);
        EXPECT_EQ(renderer_.stats().drawCalls, 1) << "only the wide sprite is in view";
        for (const float x : {4.0f, 500.0f})
            EXPECT_TRUE(Near(AtRef(x, 960), c.left, 8)) << c.flip << " " << x;
        for (const float x : {580.0f, 1076.0f})
            EXPECT_TRUE(Near(AtRef(x, 960), c.right, 8)) << c.flip << " " << x;
        EXPECT_EQ(AtRef(540, 1100), kBlack);
    }
    // Magnified until the frame shows only the two texels where the halves meet: it is their
    // blend, even at the centre, not one of them across the frame.
    Picture coarse("coarse", 16, 8);
    Painter(coarse).FillRect({0, 0}, {8, 8}, Rgba(kRed));
    Painter(coarse).FillRect({8, 0}, {8, 8}, Rgba(kBlue));
    wide->sprite = &coarse;
    wide->flipX = false;
    renderer_.Render(scene_);
    auto red = [](std::uint32_t c) { return static_cast<int>(c >> 24); };
    auto blue = [](std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFFu); };
    EXPECT_NEAR(red(AtRef(540, 960)), blue(AtRef(540, 960)), 40);
    EXPECT_GT(red(AtRef(4, 960)), blue(AtRef(4, 960)));
    EXPECT_GT(blue(AtRef(1076, 960)), red(AtRef(1076, 960)));
}

TEST_F(RenderRendererTest, BatchedDrawsKeepTheirOrder) {
    AddCamera(kBlack);
    const Picture red = Solid(kRed), blue = Solid(kBlue);
    // Red, red, blue over both, red over the blue: only the first two may go as one draw.
    AddSprite(&red, {-1.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, 0);
    AddSprite(&red, {1.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, 1);
    AddSprite(&blue, {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, 2);
    AddSprite(&red, {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f}, 3);
    const float k = 960.0f / (10.0f * std::tan(glm::radians(30.0f)));
    const float xs[] = {540 - 1.8f * k, 540 - 0.6f * k, 540, 540 + 0.6f * k, 540 + 1.8f * k};
    const std::uint32_t expected[] = {kRed, kBlue, kRed, kBlue, kRed};
    for (const bool batching : {false, true}) {
        renderer_.SetBatching(batching);
        renderer_.Render(scene_);
        EXPECT_EQ(renderer_.stats().drawCalls, batching ? 3 : 4);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(Near(AtRef(xs[i], 960), expected[i], 8)) << batching << " " << i;
    }
}

TEST_F(RenderRendererTest, GpuShadingLooksLikeTheTexture) {
    // The GPU renderer's ramps and shapes, switched on here on the software renderer with the
    // GPU renderer's batches (textures drawn as triangles): the gradient's ramps and the shape's
    // inside must match the textured frame but for rounding. (The software renderer maps a
    // texture across a triangle less exactly than a GPU, so the band that stays textured is only
    // checked for being drawn.)
    renderer_.SetBatching(true);
    AddCamera(kBlack);
    Picture sky("sky", 8, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 8; ++x)
            sky.Set(x, y, PackRGBA(Color(0.2f + y / 100.0f, 0.5f, 0.9f - y / 120.0f, 1)));
    Painter(sky).FillEllipse({4, 40}, {3, 3}, Color(1, 0.9f, 0.6f, 1));  // a sun: rows that vary
    Picture beam("beam", 32, 32);
    Painter(beam).FillRect({0, 0}, {32, 32}, Color(1, 0.5f, 0.25f, 0.5f));
    const std::uint32_t half = PackRGBA(Color(1, 0.5f, 0.25f, 0.5f));
    beam.shape = {{{0, 0}, half}, {{32, 0}, half},  {{32, 32}, half},
                  {{0, 0}, half}, {{32, 32}, half}, {{0, 32}, half}};
    SpriteRenderer* gradient = AddSprite(&sky, {-1.0f, 0.0f, 0.0f}, {5.0f, 10.0f}, 0);
    SpriteRenderer* shape = AddSprite(&beam, {2.0f, 1.0f, 0.0f}, {3.0f, 2.0f}, 1);
    // The sprite spans window rows 64..895, 13 rows a texel; the sun's rows 20..26 from the top.
    for (const bool flip : {false, true}) {
        gradient->flipY = flip;
        shape->flipX = flip;
        std::uint32_t frames[2][960];
        std::uint32_t inside[2] = {0, 0};
        for (const bool on : {false, true}) {
            renderer_.SetGpuShading(on);
            renderer_.Render(scene_);
            for (int y = 0; y < 960; ++y) frames[on][y] = renderer_.ReadPixel(200, y);
            inside[on] = renderer_.ReadPixel(470, 400);
        }
        // Within a step of the gradient's rows: the software renderer samples them nearest, a
        // ramp is what linear filtering gives.
        const int sunTop = flip ? 520 : 300, sunBottom = flip ? 660 : 440;
        int unlit = 0;
        for (int y = 70; y < 890; ++y) {
            if (y >= sunTop && y < sunBottom) {
                unlit += (frames[1][y] & 0xFFFFFF00u) == 0 ? 1 : 0;
                continue;
            }
            EXPECT_TRUE(Near(frames[0][y], frames[1][y], 5))
                << flip << " " << y << " " << std::hex << frames[0][y] << " " << frames[1][y];
        }
        EXPECT_LE(unlit, 2) << flip;  // a seam of the software rasteriser at most
        EXPECT_TRUE(Near(inside[0], inside[1], 3)) << std::hex << inside[0] << " " << inside[1];
        EXPECT_NE(inside[0], kBlack);
    }
    // A strip of islands with sea between them, drawn only where the islands are, at a slant: the
    // same pixels, gaps included, but for the software rasteriser's rounding along the edges of
    // the pieces (a GPU maps texels across a triangle exactly).
    gradient->SetEnabled(false);
    Picture islands("islands", 200, 20);
    Painter(islands).FillRect({10, 0}, {40, 12}, Color(0.3f, 0.6f, 0.4f, 1));
    Painter(islands).FillRect({120, 0}, {60, 18}, Color(0.5f, 0.4f, 0.3f, 0.8f));
    SpriteRenderer* strip = AddSprite(&islands, {-1.0f, -2.0f, 0.0f}, {9.0f, 1.5f}, 2);
    strip->transform()->localEulerAngles.z = 10.0f;
    std::vector<std::uint32_t> plain, trimmed;
    for (const bool on : {false, true}) {
        renderer_.SetGpuShading(on);
        renderer_.Render(scene_);
        for (int y = 500; y < 800; ++y)
            for (int x = 0; x < 540; ++x) (on ? trimmed : plain).push_back(renderer_.ReadPixel(x, y));
    }
    int differ = 0, lit = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        differ += Near(plain[i], trimmed[i], 2) ? 0 : 1;
        lit += plain[i] != kBlack ? 1 : 0;
    }
    EXPECT_GT(lit, 5000);
    EXPECT_LT(differ, lit / 15);
    strip->SetEnabled(false);
    gradient->SetEnabled(true);

    // Turned a quarter: the shape turns with its sprite (it now covers where it did not).
    shape->transform()->localEulerAngles.z = 90.0f;
    renderer_.Render(scene_);
    const std::uint32_t turned = renderer_.ReadPixel(470, 320);
    renderer_.SetGpuShading(false);
    renderer_.Render(scene_);
    EXPECT_TRUE(Near(turned, renderer_.ReadPixel(470, 320), 3));
    EXPECT_NE(turned, kBlack);
}

}  // namespace
