/*
 * Draws the house ads' pictures from shapes in code: square key art for three games, a banner
 * backing and a close icon. Each public function sizes the picture it is given, names it, paints
 * it and marks it changed last. The scene painters work in fractions of the side `s`, so their
 * compositions scale with the picture, and they paint from back to front, later shapes covering
 * earlier ones.
 */
#include "sdk/ads/HouseAdArt.h"

#include <array>
#include <cmath>

#include "engine/render/Painter.h"
#include "engine/render/Path.h"

namespace sdk::ads {

namespace {

using engine::render::Color;
using engine::render::Paint;
using engine::render::Painter;
using engine::render::Path;
using engine::render::Rgb;
using engine::render::Rgba;

// A gull over a low sun and rolling waves.
void PaintGlide(Painter& p, float s) {
    p.FillRect({0, 0}, {s, s}, Paint::Linear({0, s}, Rgb(0xFF9E6B), {0, s * 0.35f}, Rgb(0xFFD98E)));
    p.FillEllipse({s * 0.5f, s * 0.42f}, {s * 0.2f, s * 0.2f}, Rgb(0xFFF3C4));
    for (int band = 0; band < 3; ++band) {
        // The tops fall from 0.42 to 0.31 to 0.20 of the side, so each nearer wave leaves a strip
        // of the one behind. The sun's centre also lies at 0.42, which is why the first wave hides
        // its lower half.
        const float top = s * (0.42f - 0.11f * static_cast<float>(band));
        Path wave;
        wave.MoveTo({0, 0}).LineTo({0, top});
        for (int k = 0; k < 4; ++k) {
            const float x0 = s * 0.25f * static_cast<float>(k);
            // The control point is 0.05 above the ends, but a quadratic curve reaches only half of
            // that, so crests rise 0.025 of the side.
            wave.QuadTo({x0 + s * 0.125f, top + s * 0.05f}, {x0 + s * 0.25f, top});
        }
        wave.LineTo({s, 0}).Close();
        // The shade reaches 0.3 on the last band, leaving red at 0.16 - 0.15 = 0.01; a fourth band
        // would push it below zero.
        const float shade = 0.15f * static_cast<float>(band);
        p.Fill(wave, Color(0.16f - shade * 0.5f, 0.62f - shade, 0.78f - shade, 1.0f));
    }
    Path gull;
    gull.MoveTo({s * 0.3f, s * 0.72f})
        .QuadTo({s * 0.4f, s * 0.82f}, {s * 0.5f, s * 0.7f})
        .QuadTo({s * 0.6f, s * 0.82f}, {s * 0.7f, s * 0.72f});
    p.Stroke(gull, s * 0.025f, Rgb(0x2B2F3A));
}

// An angler's lure glowing in the dark.
void PaintDeep(Painter& p, float s) {
    p.FillRect({0, 0}, {s, s}, Paint::Linear({0, s}, Rgb(0x123A63), {0, 0}, Rgb(0x04101F)));
    // Both gradient ends share one colour and differ only in alpha, which reaches zero at the
    // ellipse's rim, so the glow has no visible edge.
    p.FillEllipse({s * 0.66f, s * 0.7f}, {s * 0.22f, s * 0.22f},
                  Paint::Radial({s * 0.66f, s * 0.7f}, s * 0.22f, Rgba(0xFFF2A0CC), Rgba(0xFFF2A000)));
    Path stalk;
    stalk.MoveTo({s * 0.42f, s * 0.5f}).QuadTo({s * 0.5f, s * 0.78f}, {s * 0.66f, s * 0.7f});
    p.Stroke(stalk, s * 0.018f, Rgb(0x5B6F86));
    p.FillEllipse({s * 0.66f, s * 0.7f}, {s * 0.04f, s * 0.04f}, Rgb(0xFFF6C8));
    // Painted after the stalk to cover its root at (0.42, 0.5). The gradient spans 0.56 to 0.2,
    // the body's exact top and bottom.
    p.FillEllipse({s * 0.4f, s * 0.38f}, {s * 0.26f, s * 0.18f},
                  Paint::Linear({0, s * 0.56f}, Rgb(0x3C5A78), {0, s * 0.2f}, Rgb(0x1C2C40)));
    // The tail's point at 0.16 reaches just inside the body, whose left end is at 0.14, so no gap
    // shows between them.
    const std::array<glm::vec2, 3> tail{
        {{s * 0.16f, s * 0.38f}, {s * 0.04f, s * 0.5f}, {s * 0.04f, s * 0.26f}}};
    p.FillPolygon(tail, Rgb(0x2A415A));
    p.FillEllipse({s * 0.52f, s * 0.44f}, {s * 0.035f, s * 0.035f}, Rgb(0xF4F8FF));
    p.FillEllipse({s * 0.53f, s * 0.44f}, {s * 0.016f, s * 0.016f}, Rgb(0x0A0F18));
    for (int k = 0; k < 5; ++k) {
        // The step equals a tooth's width, so the five teeth stand edge to edge from 0.5 to 0.65.
        const float x = s * (0.5f + 0.03f * static_cast<float>(k));
        const std::array<glm::vec2, 3> tooth{
            {{x, s * 0.33f}, {x + s * 0.03f, s * 0.33f}, {x + s * 0.015f, s * 0.37f}}};
        p.FillPolygon(tooth, Rgb(0xE9EEF5));
    }
}

// Sliding shell tiles around a starfish.
void PaintTiles(Painter& p, float s) {
    p.FillRect({0, 0}, {s, s}, Paint::Linear({0, s}, Rgb(0x7FE0D2), {0, 0}, Rgb(0xF2D8A7)));
    const std::array<std::uint32_t, 4> colours{0xFF7F6B, 0x5FB8FF, 0xFFD45C, 0x9C7CFF};
    const float cell = s * 0.2f;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // Leaves out the middle two by two cells, the space the starfish fills, so twelve
            // tiles remain.
            if ((row == 1 || row == 2) && (col == 1 || col == 2)) continue;
            // Tiles on one diagonal share a colour while side-by-side neighbours differ; row 3,
            // column 1 sums to 4 and wraps to the first colour.
            const std::size_t c = static_cast<std::size_t>(row + col) % colours.size();
            // The inset of 4 is in pixels and does not scale: a side of 200 gives cells of 40 and
            // tiles of 32, while a side of 40 or less leaves tiles no size.
            const glm::vec2 at{s * 0.1f + cell * static_cast<float>(col) + 4.0f,
                               s * 0.1f + cell * static_cast<float>(row) + 4.0f};
            p.FillRoundedRect(at, {cell - 8.0f, cell - 8.0f}, cell * 0.2f, Rgb(colours[c]));
        }
    std::array<glm::vec2, 10> star{};
    for (std::size_t k = 0; k < star.size(); ++k) {
        // Even points lie on the outer radius and odd ones on the inner, 36 degrees apart from a
        // quarter turn on, which makes five arms. The outer 0.19 stays within the opening's
        // half-width of 0.2.
        const float r = (k % 2 == 0) ? s * 0.19f : s * 0.08f;
        const float a = 1.5707964f + 0.62831855f * static_cast<float>(k);
        star[k] = {s * 0.5f + r * std::cos(a), s * 0.5f + r * std::sin(a)};
    }
    p.FillPolygon(star, Rgb(0xFF8A3D));
    p.FillEllipse({s * 0.5f, s * 0.5f}, {s * 0.03f, s * 0.03f}, Rgb(0xFFD9A8));
}

}  // namespace

void PaintHouseArt(int game, int side, engine::render::Picture& out) {
    out.Resize(side, side);
    out.name = "HouseAdArt";
    Painter p(out);
    const float s = static_cast<float>(side);
    switch (game) {
        case 1:
            PaintDeep(p, s);
            break;
        case 2:
            PaintTiles(p, s);
            break;
        // Game 0 and any unknown number get the gull scene.
        default:
            PaintGlide(p, s);
            break;
    }
    out.MarkChanged();
}

void PaintHouseBanner(int game, int width, int height, engine::render::Picture& out) {
    out.Resize(width, height);
    out.name = "HouseAdBanner";
    Painter p(out);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    static constexpr std::array<std::uint32_t, 3> kFrom{0xFFB27A, 0x16406B, 0x8DE3D6};
    static constexpr std::array<std::uint32_t, 3> kTo{0xFF8A5C, 0x071A30, 0xF0D7A4};
    // Numbers outside 0 to 2 fall back to the first colours; the check comes before the cast
    // because a negative value would become a huge index.
    const std::size_t g = game >= 0 && game < 3 ? static_cast<std::size_t>(game) : 0;
    p.FillRoundedRect({0, 0}, {w, h}, h * 0.2f, Paint::Linear({0, h}, Rgb(kFrom[g]), {0, 0}, Rgb(kTo[g])));
    // Room on the left for a small copy of the key art, on the right for the "Play" pill.
    p.FillRoundedRect({w - h * 2.4f, h * 0.2f}, {h * 2.1f, h * 0.6f}, h * 0.3f, Rgb(0x2ECC71));
    out.MarkChanged();
}

void PaintCloseIcon(int side, engine::render::Picture& out) {
    out.Resize(side, side);
    out.name = "AdCloseIcon";
    Painter p(out);
    const float s = static_cast<float>(side);
    p.FillEllipse({s * 0.5f, s * 0.5f}, {s * 0.46f, s * 0.46f}, Rgba(0x101820D8));
    // The strokes run from 0.32 to 0.68, so their ends stay well inside the disc's radius of 0.46.
    p.Line({s * 0.32f, s * 0.32f}, {s * 0.68f, s * 0.68f}, s * 0.08f, Rgb(0xFFFFFF));
    p.Line({s * 0.32f, s * 0.68f}, {s * 0.68f, s * 0.32f}, s * 0.08f, Rgb(0xFFFFFF));
    out.MarkChanged();
}

}  // namespace sdk::ads
