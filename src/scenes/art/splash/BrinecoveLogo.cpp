#include "scenes/art/splash/BrinecoveLogo.h"

#include "engine/render/Paint.h"
#include "engine/render/Painter.h"
#include "engine/render/Path.h"

namespace scenes::art {

namespace {
using engine::render::Color;
using engine::render::Paint;
using engine::render::Path;

constexpr Color kRim{0.05f, 0.16f, 0.28f, 1.0f};
constexpr Color kSkyTop{0.99f, 0.80f, 0.52f, 1.0f};
constexpr Color kSkyLow{0.98f, 0.58f, 0.42f, 1.0f};
constexpr Color kSun{1.0f, 0.95f, 0.78f, 1.0f};
constexpr Color kWaveLight{0.24f, 0.84f, 0.86f, 1.0f};
constexpr Color kWaveDeep{0.06f, 0.38f, 0.62f, 1.0f};
constexpr Color kFoam{0.96f, 0.99f, 1.0f, 1.0f};
}  // namespace

engine::render::Picture MakeBrinecoveLogo() {
    engine::render::Picture pic("BrinecoveLogo", kLogoSide, kLogoSide);
    engine::render::Painter p(pic);
    const float s = static_cast<float>(kLogoSide);
    const glm::vec2 c{s * 0.5f, s * 0.5f};
    const float r = s * 0.47f;
    // The badge: a dark rim, then the evening sky inside it.
    p.FillEllipse(c, {r, r}, kRim);
    const float inner = r * 0.9f;
    p.FillEllipse(c, {inner, inner}, Paint::Linear({c.x, c.y + inner}, kSkyTop, {c.x, c.y - inner}, kSkyLow));
    p.FillEllipse({c.x + inner * 0.28f, c.y + inner * 0.22f}, {inner * 0.24f, inner * 0.24f}, kSun);
    // The wave: a body rising from the left into a curl that breaks to the right, cut by the badge.
    const float b = c.y - inner;  // the badge's bottom
    Path wave;
    wave.MoveTo({c.x - inner, b + inner * 0.55f})
        .CubicTo({c.x - inner * 0.55f, b + inner * 0.75f}, {c.x - inner * 0.35f, b + inner * 1.45f},
                 {c.x + inner * 0.05f, b + inner * 1.35f})
        .CubicTo({c.x + inner * 0.42f, b + inner * 1.26f}, {c.x + inner * 0.40f, b + inner * 0.92f},
                 {c.x + inner * 0.16f, b + inner * 0.88f})
        .CubicTo({c.x + inner * 0.02f, b + inner * 0.86f}, {c.x + inner * 0.02f, b + inner * 1.02f},
                 {c.x + inner * 0.12f, b + inner * 1.05f})
        .CubicTo({c.x - inner * 0.10f, b + inner * 1.10f}, {c.x - inner * 0.18f, b + inner * 0.80f},
                 {c.x + inner * 0.10f, b + inner * 0.62f})
        .CubicTo({c.x + inner * 0.45f, b + inner * 0.45f}, {c.x + inner * 0.80f, b + inner * 0.55f},
                 {c.x + inner, b + inner * 0.50f})
        .LineTo({c.x + inner, b})
        .LineTo({c.x - inner, b})
        .Close();
    p.Fill(wave, Paint::Linear({c.x, b + inner * 1.4f}, kWaveLight, {c.x, b}, kWaveDeep));
    // Foam along the crest.
    Path crest;
    crest.MoveTo({c.x - inner * 0.45f, b + inner * 1.05f})
        .CubicTo({c.x - inner * 0.30f, b + inner * 1.38f}, {c.x + inner * 0.30f, b + inner * 1.42f},
                 {c.x + inner * 0.30f, b + inner * 1.06f});
    p.Stroke(crest, s * 0.022f, kFoam);
    // The badge's bottom is the sea: trim the wave's corners outside the circle by redrawing the rim.
    Path ring;
    ring.AddEllipse(c, {r * 0.95f, r * 0.95f});
    p.Stroke(ring, r * 0.1f, kRim);
    return pic;
}

}  // namespace scenes::art
