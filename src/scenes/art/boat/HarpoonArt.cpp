/*
 * Looks up a harpoon's proportions and colours by tier and paints it hanging point down, with the
 * rope eye at the top. Positions along it are local y in world units, 0 at the eye's end and
 * negative towards the point, and are turned into picture rows counted from the bottom. The parts
 * are painted from back to front: glow, shaft, eye, cord, barbs, point and pegs, so that later
 * parts cover the ends of earlier ones.
 */
#include "scenes/art/boat/HarpoonArt.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Painter.h"
#include "engine/render/Path.h"

namespace scenes::art {

namespace {

using engine::render::Color;
using engine::render::Paint;
using engine::render::Painter;
using engine::render::Path;
using engine::render::Rgb;

constexpr float kPixelsPerUnit = 64.0f;  // sharp at the closest shot view without large textures
const Color kOutline{0.08f, 0.10f, 0.16f, 0.9f};

// Scales the colour and keeps the alpha, so a darkened part stays as opaque as its source.
Color Darker(const Color& c, float k) {
    return Color(c.r * k, c.g * k, c.b * k, c.a);
}

}  // namespace

HarpoonLook HarpoonLookOfTier(int tier) {
    // Wood and iron; bamboo and steel; blued steel; brass; crystal with a glow.
    static const HarpoonLook kLooks[5] = {
        {"Harpoon01", 2.6f, 0.10f, Rgb(0xC08A55), Rgb(0x7A5230), Rgb(0x8E959E), Rgb(0xD9DEE4), Rgb(0x5B3A22),
         Rgb(0xE3C27A), 1, false},
        {"Harpoon02", 2.8f, 0.11f, Rgb(0xB9C77A), Rgb(0x6E7B3C), Rgb(0xA9B4BF), Rgb(0xF0F4F8), Rgb(0x2F4B3A),
         Rgb(0xF2D68C), 1, false},
        {"Harpoon03", 3.0f, 0.12f, Rgb(0x7FA3C9), Rgb(0x34506E), Rgb(0xC3CCD6), Rgb(0xFFFFFF), Rgb(0xB23A48),
         Rgb(0xFFE08A), 2, false},
        {"Harpoon04", 3.2f, 0.13f, Rgb(0xF1C96B), Rgb(0xA9781F), Rgb(0xE8B84A), Rgb(0xFFF3C4), Rgb(0x1F2A44),
         Rgb(0xFFFFFF), 2, false},
        {"Harpoon05", 3.4f, 0.14f, Rgb(0xA8F0FF), Rgb(0x3A8FC2), Rgb(0xB8F4FF), Rgb(0xFFFFFF), Rgb(0x6B3FA0),
         Rgb(0xFFFFFF), 3, true},
    };
    // A tier out of range gets the nearest look: -1 gives the first and 9 the fifth.
    return kLooks[std::clamp(tier, 0, 4)];
}

HarpoonArt MakeHarpoonArt(const HarpoonLook& look, std::span<const float> pegYs) {
    const float ppu = kPixelsPerUnit;
    // 0.72 leaves room for the barbs, which reach about 0.25 units from the middle on the thickest
    // of the five shafts. Four shaft widths take over above a shaft of 0.18, where they keep the
    // pegs, three shaft widths long, inside the picture.
    const float worldWidth = std::max(look.shaftWidth * 4.0f, 0.72f);
    HarpoonArt art;
    art.worldSize = glm::vec2(worldWidth, look.length);
    // Rounded to whole pixels, 46 by 166 for a length of 2.6, while worldSize keeps the exact
    // values.
    const int w = static_cast<int>(std::lround(worldWidth * ppu));
    const int h = static_cast<int>(std::lround(look.length * ppu));
    art.picture = engine::render::Picture(look.name, w, h);
    // The pivot is the top centre, which is what makes local y = 0 the rope's end and lets the
    // harpoon swing from there.
    art.picture.pivot = glm::vec2(0.5f, 1.0f);
    Painter paint(art.picture);

    const float cx = 0.5f * static_cast<float>(w);
    const float top = static_cast<float>(h);
    // For a picture 166 high, local y -0.62 gives 166 - 39.7 = 126.3.
    auto py = [&](float localY) { return top + localY * ppu; };  // local y (<= 0) to picture y
    const float sw = look.shaftWidth * ppu;
    // The head grows with the harpoon but less than in proportion: a length of 2.6 gives 0.568
    // units, about 36 pixels.
    const float headLen = (0.18f * look.length + 0.1f) * ppu;
    const float headHalf = 0.17f * ppu;
    const float eyeR = 0.09f * ppu;

    if (look.glow)
        paint.FillEllipse({cx, headLen * 0.6f}, {0.5f * static_cast<float>(w) - 1.0f, headLen},
                          Paint::Radial({cx, headLen * 0.6f}, headLen, Color(0.7f, 0.95f, 1.0f, 0.55f),
                                        Color(0.7f, 0.95f, 1.0f, 0.0f)));

    // Shaft, shaded across its width, with a dark outline.
    const glm::vec2 shaftMin{cx - 0.5f * sw, headLen * 0.7f};
    // The shaft starts at 0.7 of the head's length, where the point painted later hides its end,
    // and stops two eye radii below the top, so it overlaps the eye's lower edge by a pixel.
    const glm::vec2 shaftSize{sw, top - 2.0f * eyeR - shaftMin.y};
    Path shaft;
    shaft.AddRoundedRect(shaftMin, shaftSize, 0.4f * sw);
    paint.Fill(shaft, Paint::Linear({shaftMin.x, 0}, look.shaftLight, {shaftMin.x + sw, 0}, look.shaftDark));
    paint.Stroke(shaft, 1.6f, kOutline);

    // The rope eye at the top.
    Path eye;
    // Two circles in one path: the inner one becomes the hole for the rope. The extra pixel leaves
    // room for the outline at the picture's top.
    eye.AddEllipse({cx, top - eyeR - 1.0f}, glm::vec2(eyeR));
    eye.AddEllipse({cx, top - eyeR - 1.0f}, glm::vec2(eyeR * 0.45f));
    paint.Fill(eye, look.head);
    paint.Stroke(eye, 1.2f, kOutline);

    // Cord wrapped near the eye: where the character holds it.
    const float gripTop = py(-0.22f), gripBottom = py(-0.62f);
    // The cord is 1.24 shaft widths wide, so it stands out a little on both sides of the shaft.
    paint.FillRoundedRect({cx - 0.62f * sw, gripBottom}, {1.24f * sw, gripTop - gripBottom}, 0.3f * sw,
                          look.grip);
    // Slanted turns 6 pixels apart. The loop stops 2 pixels short because a turn rises 3 more: on
    // a picture 166 high the four turns start at 130.3 and the last ends at 151.3, under the
    // cord's top at 151.9.
    for (float y = gripBottom + 4.0f; y < gripTop - 2.0f; y += 6.0f)
        paint.Line({cx - 0.6f * sw, y}, {cx + 0.6f * sw, y + 3.0f}, 1.4f, Darker(look.grip, 0.6f));

    // Barbs behind the point, pair by pair up the head.
    for (int k = 0; k < look.barbPairs; ++k) {
        // Pairs are 9.6 pixels apart and a barb's root is 7.7 high, so neighbouring roots do not
        // overlap.
        const float base = headLen * 0.55f + static_cast<float>(k) * 0.15f * ppu;
        // Later pairs are shorter: 1.15, 1.0 and 0.85 of the head's half width for three pairs.
        const float reach = headHalf * (1.15f - 0.15f * static_cast<float>(k));
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec2 barb[] = {{cx + side * 0.4f * sw, base + 0.12f * ppu},
                                      {cx + side * (0.4f * sw + reach), base - 0.1f * ppu},
                                      {cx + side * 0.4f * sw, base}};
            paint.FillPolygon(barb, look.head);
            Path outline;
            outline.AddPolygon(barb);
            paint.Stroke(outline, 1.2f, kOutline);
        }
    }

    // The point: a long kite with a bright edge.
    const glm::vec2 head[] = {
        {cx, 1.0f}, {cx + headHalf, headLen * 0.55f}, {cx, headLen}, {cx - headHalf, headLen * 0.55f}};
    // Painted after the shaft and barbs to cover where they meet the head. The shine on the left
    // edge fades to a darkened head colour on the right.
    paint.FillPolygon(head, Paint::Linear({cx - headHalf, 0}, look.headShine, {cx + headHalf, 0},
                                          Darker(look.head, 0.75f)));
    Path headOutline;
    headOutline.AddPolygon(head);
    paint.Stroke(headOutline, 1.6f, kOutline);

    // One peg per holding point, so the bag's size shows on the harpoon itself.
    for (float y : pegYs) {
        const float at = py(y);
        // Skips a peg whose centre is off the picture, so a position above the eye or past the
        // point is ignored. An empty `pegYs` draws none.
        if (at < 0.0f || at > top) continue;
        const glm::vec2 min{cx - 1.5f * sw, at - 0.035f * ppu};
        const glm::vec2 size{3.0f * sw, 0.07f * ppu};
        // A radius of half the height gives the peg round ends.
        paint.FillRoundedRect(min, size, 0.5f * size.y, look.peg);
        Path peg;
        peg.AddRoundedRect(min, size, 0.5f * size.y);
        paint.Stroke(peg, 1.0f, kOutline);
    }
    return art;
}

}  // namespace scenes::art
