#include "scenes/art/sky/SkyArt.h"

#include <cmath>
#include <cstdint>

#include "engine/render/Painter.h"
#include "engine/render/Path.h"
#include "scenes/screens/sky/SkyValues.h"

namespace scenes::art {

namespace {

using engine::render::Color;
using engine::render::Paint;
using engine::render::Painter;
using engine::render::Path;
using engine::render::Picture;
namespace v = scenes::sky;

Color C(const glm::vec3& rgb, float a = 1.0f) {
    return {rgb.r, rgb.g, rgb.b, a};
}

/// A fixed scatter (not randomness: the same picture every run): 0..1 from an integer.
float Hash01(std::uint32_t n) {
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return static_cast<float>(n & 0xFFFFu) / 65535.0f;
}

/// The three-stop vertical gradient at height `t` (0 at the horizon, 1 at the top): the middle
/// colour at 40 %.
glm::vec3 SkyAt(float t, glm::vec3 horizon, glm::vec3 middle, glm::vec3 zenith) {
    return t < 0.4f ? glm::mix(horizon, middle, t / 0.4f) : glm::mix(middle, zenith, (t - 0.4f) / 0.6f);
}

void PaintSkyGradient(Picture& p, glm::vec3 horizon, glm::vec3 middle, glm::vec3 zenith) {
    for (int y = 0; y < p.height(); ++y) {
        const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(p.height());
        const glm::vec3 c = SkyAt(t, horizon, middle, zenith);
        const std::uint32_t px = engine::render::PackRGBA(C(c));
        for (int x = 0; x < p.width(); ++x) p.Set(x, y, px);
    }
}

Picture MakeDay() {
    Picture p("skyDay", v::kSkyPictureWidth, v::kSkyPictureHeight);
    PaintSkyGradient(p, v::kDayHorizon, v::kDayMiddle, v::kDayZenith);
    Painter paint(p);
    // The sun high on the right, in the part of the picture the idle view shows.
    const glm::vec2 sun{270, 120};
    paint.FillEllipse(sun, {46, 46},
                      Paint::Radial(sun, 46, Color(1, 0.98f, 0.85f, 0.55f), Color(1, 0.98f, 0.85f, 0)));
    paint.FillEllipse(sun, {17, 17}, Color(1.0f, 0.97f, 0.80f, 1));
    return p;
}

Picture MakeTwilight() {
    Picture p("skyTwilight", v::kSkyPictureWidth, v::kSkyPictureHeight);
    PaintSkyGradient(p, v::kTwilightHorizon, v::kTwilightMiddle, v::kTwilightZenith);
    Painter paint(p);
    // A big low sun half below the horizon, with a wide glow.
    const glm::vec2 sun{110, 8};
    paint.FillEllipse(sun, {110, 70},
                      Paint::Radial(sun, 110, Color(1, 0.85f, 0.45f, 0.6f), Color(1, 0.7f, 0.4f, 0)));
    paint.FillEllipse(sun, {30, 30},
                      Paint::Linear({0, 38}, Color(1, 0.90f, 0.55f, 1), {0, 0}, Color(1, 0.62f, 0.30f, 1)));
    // Two thin lit cloud streaks.
    paint.FillRoundedRect({160, 52}, {150, 6}, 3, Color(1.0f, 0.78f, 0.62f, 0.7f));
    paint.FillRoundedRect({30, 84}, {120, 5}, 2.5f, Color(0.98f, 0.70f, 0.66f, 0.6f));
    return p;
}

Picture MakeNight() {
    Picture p("skyNight", v::kSkyPictureWidth, v::kSkyPictureHeight);
    PaintSkyGradient(p, v::kNightHorizon, v::kNightMiddle, v::kNightZenith);
    Painter paint(p);
    // Stars, fainter towards the horizon's haze.
    for (std::uint32_t i = 0; i < 90; ++i) {
        const float x = Hash01(i * 3u + 1u) * static_cast<float>(p.width());
        const float y = 30.0f + Hash01(i * 3u + 2u) * static_cast<float>(p.height() - 30);
        const float r = 0.6f + 0.9f * Hash01(i * 3u + 3u);
        const float a = 0.35f + 0.6f * (y / static_cast<float>(p.height()));
        paint.FillEllipse({x, y}, {r, r}, Color(1, 1, 0.95f, a));
    }
    // A crescent moon between the target badge and the settings button, where the UI leaves sky.
    const glm::vec2 moon{255, 115};
    paint.FillEllipse(moon, {40, 40},
                      Paint::Radial(moon, 40, Color(0.9f, 0.93f, 1, 0.35f), Color(0.9f, 0.93f, 1, 0)));
    paint.FillEllipse(moon, {15, 15}, Color(0.96f, 0.96f, 0.88f, 1));
    // The cover takes the colour the sky and the glow give where it sits, so only the crescent shows.
    const glm::vec2 cover = moon + glm::vec2(7, 5);
    const glm::vec3 sky =
        SkyAt(cover.y / static_cast<float>(p.height()), v::kNightHorizon, v::kNightMiddle, v::kNightZenith);
    const float glow = 0.35f * (1.0f - glm::length(cover - moon) / 40.0f);
    paint.FillEllipse(cover, {13, 13}, C(glm::mix(sky, glm::vec3(0.9f, 0.93f, 1.0f), glow)));
    return p;
}

/// A strip of hills whose height comes from sines of whole periods across the width, so its left
/// and right edges meet when copies sit side by side.
Picture MakeHillStrip(const char* name, int w, int h, float base, float amp, int waves, const Color& top,
                      const Color& bottom) {
    Picture p(name, w, h);
    Painter paint(p);
    Path hills;
    hills.MoveTo({0, 0});
    const float k = 2.0f * 3.14159265f / static_cast<float>(w);
    for (int x = 0; x <= w; x += 8) {
        const float fx = static_cast<float>(x);
        const float s = std::sin(fx * k * static_cast<float>(waves)) +
                        0.45f * std::sin(fx * k * static_cast<float>(2 * waves + 1) + 1.1f);
        hills.LineTo({fx, base + amp * s});
    }
    hills.LineTo({static_cast<float>(w), 0}).Close();
    paint.Fill(hills, Paint::Linear({0, base + amp}, top, {0, 0}, bottom));
    return p;
}

Picture MakeIslands() {
    // Three islands of different sizes over the strip, with sea between them.
    Picture p("islands", 1536, 96);
    Painter paint(p);
    struct Isle {
        float x, w, h;
    };
    const Isle isles[] = {{120, 300, 70}, {720, 200, 44}, {1100, 360, 86}};
    for (const Isle& i : isles) {
        Path hill;
        hill.MoveTo({i.x, 0})
            .CubicTo({i.x + 0.25f * i.w, 0.7f * i.h}, {i.x + 0.45f * i.w, i.h},
                     {i.x + 0.6f * i.w, 0.92f * i.h})
            .CubicTo({i.x + 0.75f * i.w, 0.85f * i.h}, {i.x + 0.88f * i.w, 0.35f * i.h}, {i.x + i.w, 0})
            .Close();
        paint.Fill(hill, Paint::Linear({0, i.h}, Color(0.42f, 0.60f, 0.66f, 1), {0, 0},
                                       Color(0.32f, 0.50f, 0.58f, 1)));
        paint.Stroke(hill, 2.0f, Color(0.26f, 0.42f, 0.50f, 0.8f));
    }
    return p;
}

Picture MakeCloudBank() {
    // Only as tall as the streaks: every transparent row of a strip is still blended on screen.
    Picture p("cloudBank", 1536, 24);
    Painter paint(p);
    for (int i = 0; i < 9; ++i) {
        const float x = 80.0f + static_cast<float>(i) * 170.0f;
        const float w = 60.0f + 40.0f * Hash01(static_cast<std::uint32_t>(i) + 100u);
        paint.FillEllipse({x, 10}, {w, 7}, Color(1, 1, 1, 0.32f));
        paint.FillEllipse({x + 0.4f * w, 16}, {0.5f * w, 5}, Color(1, 1, 1, 0.25f));
    }
    return p;
}

Picture MakeCloud() {
    Picture p("cloud", 256, 96);
    Painter paint(p);
    const Paint fill =
        Paint::Linear({0, 90}, Color(1, 1, 1, 0.95f), {0, 10}, Color(0.86f, 0.90f, 0.96f, 0.95f));
    // Each puff filled on its own: one path of overlapping shapes would leave holes where they cross.
    paint.FillEllipse({70, 40}, {50, 28}, fill);
    paint.FillEllipse({185, 40}, {48, 26}, fill);
    paint.FillEllipse({125, 54}, {58, 38}, fill);
    paint.FillRoundedRect({30, 14}, {196, 30}, 15, fill);
    return p;
}

Picture MakeBird() {
    Picture p("bird", 64, 32);
    Painter paint(p);
    Path wings;
    wings.MoveTo({4, 22}).QuadTo({18, 30}, {32, 14}).QuadTo({46, 30}, {60, 22});
    paint.Stroke(wings, 4.0f, Color(0.16f, 0.18f, 0.24f, 1));
    return p;
}

Picture MakeShip() {
    Picture p("ship", 128, 72);
    Painter paint(p);
    const glm::vec2 hull[] = {{8, 18}, {120, 18}, {104, 2}, {20, 2}};
    paint.FillPolygon(hull, Color(0.30f, 0.36f, 0.44f, 1));
    paint.FillRect({40, 18}, {44, 14}, Color(0.80f, 0.82f, 0.85f, 1));
    paint.FillRect({70, 32}, {10, 16}, Color(0.72f, 0.30f, 0.26f, 1));
    paint.Line({56, 32}, {56, 68}, 2.0f, Color(0.30f, 0.36f, 0.44f, 1));
    const glm::vec2 sail[] = {{58, 66}, {58, 36}, {86, 38}};
    paint.FillPolygon(sail, Color(0.95f, 0.95f, 0.92f, 1));
    return p;
}

}  // namespace

std::shared_ptr<const SkyPictures> MakeSkyPictures() {
    auto p = std::make_shared<SkyPictures>();
    p->day = MakeDay();
    p->twilight = MakeTwilight();
    p->night = MakeNight();
    p->coast = MakeHillStrip("coast", 1536, 64, 26, 9, 3, Color(0.52f, 0.64f, 0.74f, 1),
                             Color(0.46f, 0.58f, 0.70f, 1));
    p->islands = MakeIslands();
    p->cloudBank = MakeCloudBank();
    p->cloud = MakeCloud();
    p->bird = MakeBird();
    p->ship = MakeShip();
    return p;
}

}  // namespace scenes::art
