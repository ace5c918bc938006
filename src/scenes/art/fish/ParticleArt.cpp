#include "scenes/art/fish/ParticleArt.h"

#include <cmath>
#include <numbers>

#include "engine/render/Painter.h"
#include "engine/render/Path.h"

namespace scenes::art {

namespace {

using engine::render::Color;
using engine::render::Paint;
using engine::render::Painter;
using engine::render::Path;
using engine::render::Picture;

constexpr float kPi = std::numbers::pi_v<float>;
/// The bait's area ring spans about a screen width (1080 px on a phone). Drawn at 128 px like the
/// splash it was stretched eightfold, and the software renderer's stretch showed every pixel as a
/// step; at 512 the remaining stretch is within what linear filtering hides.
constexpr int kBaitAreaSide = 512;

glm::vec2 Polar(glm::vec2 c, float radius, float angle) {
    return c + radius * glm::vec2(std::cos(angle), std::sin(angle));
}

/// A thin pointed ray from near the centre out to `length`, `width` wide at its base.
void Ray(Painter& painter, glm::vec2 c, float angle, float inner, float length, float width,
         const Paint& paint) {
    const glm::vec2 side = glm::vec2(-std::sin(angle), std::cos(angle)) * (0.5f * width);
    const glm::vec2 base = Polar(c, inner, angle);
    const glm::vec2 points[] = {base + side, Polar(c, length, angle), base - side,
                                Polar(c, inner * 0.6f, angle)};
    painter.FillPolygon(points, paint);
}

/// The ring drawn on a `side` x `side` picture; the design is laid out on 128 and scaled.
Picture MakeSplashRing(const char* name, int side) {
    Picture p(name, side, side);
    Painter painter(p);
    const float k = static_cast<float>(side) / 128.0f;
    const glm::vec2 c{64.0f * k, 64.0f * k};
    Path ring;
    ring.AddEllipse(c, glm::vec2(50.0f * k)).AddEllipse(c, glm::vec2(41.0f * k));
    painter.Fill(ring, Paint::Radial(c, 50.0f * k, Color(0.75f, 0.95f, 1.0f, 0.35f), Color(1, 1, 1, 0.95f)));
    Path inner;
    inner.AddEllipse(c, glm::vec2(34.0f * k)).AddEllipse(c, glm::vec2(30.0f * k));
    painter.Fill(inner, Color(1, 1, 1, 0.45f));
    // Droplets thrown off the rim, uneven so the ring does not look stamped.
    for (int d = 0; d < 10; ++d) {
        const float a =
            2.0f * kPi * (static_cast<float>(d) + 0.3f * std::sin(static_cast<float>(d) * 2.7f)) / 10.0f;
        const float r = (56.0f + 4.0f * std::sin(static_cast<float>(d) * 1.9f)) * k;
        painter.FillEllipse(Polar(c, r, a), glm::vec2((3.0f + static_cast<float>(d % 3)) * k),
                            Color(1, 1, 1, 0.9f));
    }
    return p;
}

Picture MakeBubble() {
    Picture p("particleBubble", 64, 64);
    Painter painter(p);
    const glm::vec2 c{32.0f, 32.0f};
    painter.FillEllipse(c, {27.0f, 27.0f},
                        Paint::Radial(c + glm::vec2(-6, 6), 30.0f, Color(0.8f, 0.97f, 1.0f, 0.08f),
                                      Color(0.85f, 0.98f, 1.0f, 0.45f)));
    painter.Stroke(Path().AddEllipse(c, {27.0f, 27.0f}), 2.5f, Color(1, 1, 1, 0.85f));
    painter.FillEllipse(c + glm::vec2(-9.0f, 10.0f), {7.0f, 5.0f}, Color(1, 1, 1, 0.9f));
    painter.FillEllipse(c + glm::vec2(10.0f, -11.0f), {3.0f, 3.0f}, Color(1, 1, 1, 0.5f));
    return p;
}

Picture MakeGoldBurst() {
    Picture p("goldBurst", 256, 256);
    Painter painter(p);
    const glm::vec2 c{128.0f, 128.0f};
    const Color gold{1.0f, 0.80f, 0.22f, 1.0f};
    painter.FillEllipse(
        c, {110.0f, 110.0f},
        Paint::Radial(c, 110.0f, Color(1.0f, 0.9f, 0.5f, 0.6f), Color(1.0f, 0.7f, 0.1f, 0.0f)));
    for (int k = 0; k < 16; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / 16.0f + 0.1f;
        const float len = k % 2 == 0 ? 120.0f : 84.0f;
        Ray(painter, c, a, 18.0f, len, k % 2 == 0 ? 16.0f : 11.0f,
            Paint::Radial(c, len, Color(1.0f, 0.97f, 0.8f, 0.95f), Color(gold.r, gold.g, gold.b, 0.0f)));
    }
    // A bright core and a scatter of four-pointed sparkles.
    painter.FillEllipse(c, {30.0f, 30.0f},
                        Paint::Radial(c, 30.0f, Color(1, 1, 0.95f, 1), Color(1.0f, 0.85f, 0.3f, 0.0f)));
    for (int k = 0; k < 7; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / 7.0f + 0.4f;
        const glm::vec2 at = Polar(c, 62.0f + 18.0f * static_cast<float>(k % 3), a);
        const float s = 6.0f + 2.0f * static_cast<float>(k % 2);
        for (int q = 0; q < 4; ++q)
            Ray(painter, at, kPi * 0.5f * static_cast<float>(q), 1.0f, s * 1.6f, s * 0.5f,
                Color(1, 1, 0.9f, 0.95f));
    }
    return p;
}

Picture MakeShieldGlint() {
    Picture p("shieldGlint", 128, 128);
    Painter painter(p);
    const glm::vec2 c{64.0f, 64.0f};
    painter.FillEllipse(
        c, {40.0f, 40.0f},
        Paint::Radial(c, 40.0f, Color(0.8f, 0.95f, 1.0f, 0.55f), Color(0.6f, 0.9f, 1.0f, 0.0f)));
    for (int q = 0; q < 4; ++q)
        Ray(painter, c, kPi * 0.5f * static_cast<float>(q), 4.0f, 58.0f, 11.0f,
            Paint::Radial(c, 58.0f, Color(1, 1, 1, 1), Color(0.7f, 0.93f, 1.0f, 0.1f)));
    for (int q = 0; q < 4; ++q)
        Ray(painter, c, kPi * (0.25f + 0.5f * static_cast<float>(q)), 3.0f, 28.0f, 7.0f,
            Paint::Radial(c, 28.0f, Color(1, 1, 1, 0.9f), Color(0.7f, 0.93f, 1.0f, 0.1f)));
    painter.FillEllipse(c, {7.0f, 7.0f}, Color(1, 1, 1, 1));
    return p;
}

}  // namespace

ParticleArt MakeParticleArt() {
    ParticleArt art;
    art.splashRing = MakeSplashRing("splashRing", 128);
    art.baitArea = MakeSplashRing("baitArea", kBaitAreaSide);
    art.bubble = MakeBubble();
    art.goldBurst = MakeGoldBurst();
    art.shieldGlint = MakeShieldGlint();
    return art;
}

}  // namespace scenes::art
