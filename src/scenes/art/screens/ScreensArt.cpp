#include "scenes/art/screens/ScreensArt.h"

#include <cmath>

#include "engine/render/Painter.h"
#include "engine/render/Path.h"

namespace scenes::art {

namespace {

using engine::render::Color;
using engine::render::Paint;
using engine::render::Painter;
using engine::render::Path;
using engine::render::Picture;

constexpr float kPi = 3.14159265f;

const Color kGoldLight{1.0f, 0.90f, 0.42f, 1.0f};
const Color kGold{0.98f, 0.70f, 0.12f, 1.0f};
const Color kGoldDark{0.66f, 0.40f, 0.04f, 1.0f};

/// A five-point star around `centre`: points `outer` pixels out, inner corners `inner` out, the top
/// point straight up.
void StarPoints(glm::vec2 centre, float outer, float inner, glm::vec2 (&out)[10]) {
    for (int i = 0; i < 10; ++i) {
        const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        out[i] = centre + r * glm::vec2(std::cos(a), std::sin(a));
    }
}

Path StarPath(glm::vec2 centre, float outer, float inner) {
    glm::vec2 points[10];
    StarPoints(centre, outer, inner, points);
    Path path;
    path.AddPolygon(points);
    return path;
}

Picture MakeStar() {
    Picture p("star", 128, 128);
    Painter paint(p);
    const glm::vec2 c(64.0f, 62.0f);
    paint.Fill(StarPath(c + glm::vec2(0, -4), 60, 26), Color(0, 0, 0, 0.22f));  // shadow
    paint.Fill(StarPath(c, 60, 26), kGoldDark);
    paint.Fill(StarPath(c, 53, 22), Paint::Linear({0, 110}, kGoldLight, {0, 20}, kGold));
    // A glint on the upper left point, so the star reads as shiny and not as a flat shape.
    paint.FillEllipse(c + glm::vec2(-14, 16), {9, 6}, Color(1, 1, 1, 0.55f));
    return p;
}

Picture MakeStarSlot() {
    Picture p("starSlot", 128, 128);
    Painter paint(p);
    const glm::vec2 c(64.0f, 62.0f);
    paint.Fill(StarPath(c, 60, 26), Color(0.10f, 0.18f, 0.30f, 0.30f));
    paint.Fill(StarPath(c, 50, 21), Color(0.10f, 0.18f, 0.30f, 0.18f));
    return p;
}

Picture MakeRays() {
    Picture p("rays", 256, 256);
    Painter paint(p);
    const glm::vec2 c(128.0f);
    constexpr int kRays = 16;
    for (int i = 0; i < kRays; ++i) {
        const float a0 = (static_cast<float>(i) - 0.18f) * 2.0f * kPi / kRays;
        const float a1 = (static_cast<float>(i) + 0.18f) * 2.0f * kPi / kRays;
        const glm::vec2 ray[] = {c, c + 126.0f * glm::vec2(std::cos(a0), std::sin(a0)),
                                 c + 126.0f * glm::vec2(std::cos(a1), std::sin(a1))};
        paint.FillPolygon(
            ray, Paint::Radial(c, 126.0f, Color(1.0f, 0.95f, 0.65f, 0.85f), Color(1.0f, 0.85f, 0.3f, 0.0f)));
    }
    paint.FillEllipse(c, {70, 70},
                      Paint::Radial(c, 70.0f, Color(1, 1, 0.9f, 0.9f), Color(1, 0.9f, 0.5f, 0.0f)));
    return p;
}

void Coin(Painter& paint, glm::vec2 centre, float r) {
    paint.FillEllipse(centre + glm::vec2(0, -3), {r, r * 0.42f}, kGoldDark);
    paint.FillEllipse(
        centre, {r, r * 0.42f},
        Paint::Linear(centre + glm::vec2(0, r * 0.4f), kGoldLight, centre - glm::vec2(0, r * 0.4f), kGold));
    paint.FillEllipse(centre, {r * 0.6f, r * 0.24f}, Color(0.92f, 0.62f, 0.10f, 1));
}

Picture MakeCoinPile() {
    Picture p("coinPile", 128, 128);
    Painter paint(p);
    for (int i = 0; i < 4; ++i) Coin(paint, {46.0f, 26.0f + 14.0f * static_cast<float>(i)}, 34.0f);
    for (int i = 0; i < 2; ++i) Coin(paint, {88.0f, 26.0f + 14.0f * static_cast<float>(i)}, 30.0f);
    Coin(paint, {70.0f, 96.0f}, 26.0f);
    return p;
}

Picture MakeHook() {
    Picture p("hook", 128, 128);
    Painter paint(p);
    const Color steel(0.30f, 0.36f, 0.44f, 1.0f);
    // The line and the shank, then the bend drawn as a stroked arc that ends in a barb.
    paint.Line({64, 124}, {64, 70}, 5.0f, Color(0.95f, 0.97f, 1.0f, 0.9f));
    paint.Line({64, 74}, {64, 44}, 9.0f, steel);
    Path bend;
    bend.MoveTo({64, 44});
    bend.CubicTo({64, 10}, {22, 10}, {24, 44});
    paint.Stroke(bend, 9.0f, steel);
    const glm::vec2 barb[] = {{24, 58}, {14, 40}, {32, 42}};
    paint.FillPolygon(barb, steel);
    // The bait: a round worm-pink ball on the bend.
    paint.FillEllipse(
        {44, 24}, {17, 15},
        Paint::Radial({38, 30}, 18.0f, Color(1.0f, 0.78f, 0.72f, 1), Color(0.94f, 0.42f, 0.40f, 1)));
    return p;
}

Picture MakeBullseye() {
    Picture p("bullseye", 96, 96);
    Painter paint(p);
    const glm::vec2 c(48.0f);
    const Color red(0.90f, 0.22f, 0.20f, 1.0f);
    paint.FillEllipse(c, {44, 44}, red);
    paint.FillEllipse(c, {33, 33}, Color(1, 1, 1, 1));
    paint.FillEllipse(c, {22, 22}, red);
    paint.FillEllipse(c, {10, 10}, Color(1, 1, 1, 1));
    return p;
}

}  // namespace

std::unique_ptr<ScreensPictures> MakeScreensPictures() {
    auto p = std::make_unique<ScreensPictures>();
    p->star = MakeStar();
    p->starSlot = MakeStarSlot();
    p->rays = MakeRays();
    p->coinPile = MakeCoinPile();
    p->hook = MakeHook();
    p->bullseye = MakeBullseye();
    return p;
}

}  // namespace scenes::art
