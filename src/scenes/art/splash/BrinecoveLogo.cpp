#include "scenes/art/splash/BrinecoveLogo.h"

#include <cmath>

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
    p.FillEllipse(c, {r, r}, kRim);  // the rim shows around the inner circle
    const float inner = r * 0.9f;
    p.FillEllipse(c, {inner, inner}, Paint::Linear({c.x, c.y + inner}, kSkyTop, {c.x, c.y - inner}, kSkyLow));
    p.FillEllipse({c.x + inner * 0.28f, c.y + inner * 0.22f}, {inner * 0.24f, inner * 0.24f}, kSun);
    // The wave: a body rising from the left into a curl that breaks to the right, cut by the badge.
    const float b = c.y - inner;  // the badge's bottom
    Path wave;
    // Both ends of the wave sit on the badge's inner circle, and its bottom follows the circle.
    const float leftX = -std::sqrt(1.0f - 0.45f * 0.45f), rightX = std::sqrt(1.0f - 0.5f * 0.5f);
    wave.MoveTo({c.x + leftX * inner, b + inner * 0.55f})
        .CubicTo({c.x - inner * 0.55f, b + inner * 0.75f}, {c.x - inner * 0.35f, b + inner * 1.45f},
                 {c.x + inner * 0.05f, b + inner * 1.35f})
        .CubicTo({c.x + inner * 0.42f, b + inner * 1.26f}, {c.x + inner * 0.40f, b + inner * 0.92f},
                 {c.x + inner * 0.16f, b + inner * 0.88f})
        .CubicTo({c.x + inner * 0.02f, b + inner * 0.86f}, {c.x + inner * 0.02f, b + inner * 1.02f},
                 {c.x + inner * 0.12f, b + inner * 1.05f})
        .CubicTo({c.x - inner * 0.10f, b + inner * 1.10f}, {c.x - inner * 0.18f, b + inner * 0.80f},
                 {c.x + inner * 0.10f, b + inner * 0.62f})
        .CubicTo({c.x + inner * 0.45f, b + inner * 0.45f}, {c.x + inner * 0.80f, b + inner * 0.55f},
                 {c.x + rightX * inner, b + inner * 0.50f});
    // From the right end down through the bottom to the left end (angles decreasing).
    const float from = std::atan2(-0.5f, rightX), to = std::atan2(-0.45f, leftX);
    constexpr int kArcSteps = 48;
    for (int i = 1; i <= kArcSteps; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / kArcSteps;
        wave.LineTo({c.x + std::cos(a) * inner, c.y + std::sin(a) * inner});
    }
    wave.Close();
    p.Fill(wave, Paint::Linear({c.x, b + inner * 1.4f}, kWaveLight, {c.x, b}, kWaveDeep));
    // Foam along the crest.
    Path crest;
    crest.MoveTo({c.x - inner * 0.45f, b + inner * 1.05f})
        .CubicTo({c.x - inner * 0.30f, b + inner * 1.38f}, {c.x + inner * 0.30f, b + inner * 1.42f},
                 {c.x + inner * 0.30f, b + inner * 1.06f});
    p.Stroke(crest, s * 0.022f, kFoam);
    return pic;
}

}  // namespace scenes::art
