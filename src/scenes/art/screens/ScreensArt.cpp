/*
 * Paints the pictures of the catch screens in code: each maker creates a blank Picture, binds a
 * Painter to it and layers shapes from back to front, so the order of the fills decides what is
 * seen. The stars, the empty slot and the level badges share one star outline, and the coin pile
 * repeats one coin routine. MakeScreensPictures runs every maker and hands the caller the owned
 * set. Coordinates are picture pixels with y growing upwards.
 */
#include "scenes/art/screens/ScreensArt.h"

#include <cmath>
#include <string>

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

// One light direction for the gold shapes: the light tone at the top of a gradient, the middle
// tone at its bottom, the dark tone for rims and edges.
const Color kGoldLight{1.0f, 0.90f, 0.42f, 1.0f};
const Color kGold{0.98f, 0.70f, 0.12f, 1.0f};
const Color kGoldDark{0.66f, 0.40f, 0.04f, 1.0f};

/// A five-point star around `centre`: points `outer` pixels out, inner corners `inner` out, the top
/// point straight up.
void StarPoints(glm::vec2 centre, float outer, float inner, glm::vec2 (&out)[10]) {
    for (int i = 0; i < 10; ++i) {
        // Starts at 90 degrees and turns 36 degrees a step, so even steps are the points and odd
        // ones the inner corners: i = 0 is the top point, i = 2 the upper left one at 162 degrees.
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
    // The face is 7 pixels smaller than the dark star beneath it, which leaves that star showing
    // as a rim.
    paint.Fill(StarPath(c, 53, 22), Paint::Linear({0, 110}, kGoldLight, {0, 20}, kGold));
    // A glint on the upper left point, so the star reads as shiny and not as a flat shape.
    paint.FillEllipse(c + glm::vec2(-14, 16), {9, 6}, Color(1, 1, 1, 0.55f));
    return p;
}

Picture MakeStarSlot() {
    Picture p("starSlot", 128, 128);
    Painter paint(p);
    const glm::vec2 c(64.0f, 62.0f);
    // Same centre and outer radii as the gold star, so the two line up when one replaces the other
    // at the same size. The smaller second fill deepens the middle.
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
        // Rays are 22.5 degrees apart and each covers 0.36 of that, about 8 degrees, so ray 0 runs
        // from -4 to +4 degrees and the gaps are wider than the rays.
        const float a0 = (static_cast<float>(i) - 0.18f) * 2.0f * kPi / kRays;
        const float a1 = (static_cast<float>(i) + 0.18f) * 2.0f * kPi / kRays;
        const glm::vec2 ray[] = {c, c + 126.0f * glm::vec2(std::cos(a0), std::sin(a0)),
                                 c + 126.0f * glm::vec2(std::cos(a1), std::sin(a1))};
        // The colour reaches zero alpha at the ray's full length, so no hard end shows inside the
        // 128 pixel half side.
        paint.FillPolygon(
            ray, Paint::Radial(c, 126.0f, Color(1.0f, 0.95f, 0.65f, 0.85f), Color(1.0f, 0.85f, 0.3f, 0.0f)));
    }
    // Painted after the rays to cover the point where they all meet.
    paint.FillEllipse(c, {70, 70},
                      Paint::Radial(c, 70.0f, Color(1, 1, 0.9f, 0.9f), Color(1, 0.9f, 0.5f, 0.0f)));
    return p;
}

// A coin lying flat, seen from slightly above: the dark ellipse 3 pixels lower is its edge, and
// `centre` is the middle of the top face.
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
    // Bottom coin first, at heights 26, 40, 54 and 68: the 14 pixel step is less than a coin's
    // height, so each coin must cover part of the one below.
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
    // The curve's middle is near (43, 18), its lowest part, which is where the bait sits. It
    // starts at the shank's end and finishes under the barb, so both joins are hidden.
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
    // Largest disc first; each smaller one leaves a ring of the last, 11 or 12 pixels wide.
    paint.FillEllipse(c, {44, 44}, red);
    paint.FillEllipse(c, {33, 33}, Color(1, 1, 1, 1));
    paint.FillEllipse(c, {22, 22}, red);
    paint.FillEllipse(c, {10, 10}, Color(1, 1, 1, 1));
    return p;
}

/// The plate of each level's badge, level 1 first: the sea's own colour at that depth, from the
/// turquoise under the surface to the near-black of the deepest band.
const Color kLevelPlates[kLevelBadgeCount] = {{0.13f, 0.62f, 0.66f, 1.0f}, {0.08f, 0.42f, 0.72f, 1.0f},
                                              {0.06f, 0.28f, 0.55f, 1.0f}, {0.05f, 0.16f, 0.40f, 1.0f},
                                              {0.22f, 0.10f, 0.38f, 1.0f}, {0.05f, 0.04f, 0.10f, 1.0f}};

}  // namespace

Picture MakeLevelBadge(int level) {
    // The clamped value also picks the plate and the name, so level 9 gives "levelBadge6" and the
    // index below stays in range.
    const int stars = level < 1 ? 1 : (level > kLevelBadgeCount ? kLevelBadgeCount : level);
    constexpr float kHeight = 64.0f, kPitch = 40.0f, kEnds = 12.0f;
    // One star gives 64 pixels, a round badge; six give 264.
    const int width = static_cast<int>(2.0f * kEnds + kPitch * static_cast<float>(stars));
    Picture p("levelBadge" + std::to_string(stars), width, static_cast<int>(kHeight));
    Painter paint(p);
    const Color plate = kLevelPlates[stars - 1];
    const glm::vec2 size(static_cast<float>(width), kHeight);
    // A light rim round the plate, so even the near-black one stands off a dark panel.
    paint.FillRoundedRect({0.0f, 0.0f}, size, 0.5f * kHeight, Color(1, 1, 1, 0.85f));
    // The corner radius shrinks by the same 3 pixels as the inset, which keeps the rim even round
    // the ends.
    paint.FillRoundedRect({3.0f, 3.0f}, size - glm::vec2(6.0f), 0.5f * kHeight - 3.0f, plate);
    for (int i = 0; i < stars; ++i) {
        // Stars sit in the middle of their 40 pixel cells: x = 32, 72, 112 for level 3. A star
        // reaches further above its centre than below, so it is set a pixel low.
        const glm::vec2 c(kEnds + kPitch * (static_cast<float>(i) + 0.5f), 0.5f * kHeight - 1.0f);
        paint.Fill(StarPath(c, 19, 8), Color(0.04f, 0.06f, 0.12f, 1.0f));
        paint.Fill(StarPath(c, 15, 6.5f), Paint::Linear({0, 50}, Color(1, 1, 1, 1), {0, 14}, kGoldLight));
    }
    return p;
}

std::unique_ptr<ScreensPictures> MakeScreensPictures() {
    auto p = std::make_unique<ScreensPictures>();
    p->star = MakeStar();
    p->starSlot = MakeStarSlot();
    p->rays = MakeRays();
    p->coinPile = MakeCoinPile();
    p->hook = MakeHook();
    p->bullseye = MakeBullseye();
    // Levels count from 1 and slots from 0.
    for (int level = 1; level <= kLevelBadgeCount; ++level)
        p->levelBadges[static_cast<std::size_t>(level - 1)] = MakeLevelBadge(level);
    return p;
}

}  // namespace scenes::art
