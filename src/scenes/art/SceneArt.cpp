/*
 * Paints the sea layers and the screens' icons into pictures of fixed pixel size. Each helper
 * builds one picture of its own and returns it by value, sharing nothing with the others, and the
 * public function at the end gathers them into one heap object. Row 0 is the bottom, so y grows
 * upwards, and later fills cover earlier ones; the shadows and rims rely on that order. The sea is
 * set pixel by pixel, while the other pictures go through a Painter, and the light shaft also
 * carries a triangle version of itself.
 */
#include "scenes/art/SceneArt.h"

#include <cmath>

#include "engine/render/Painter.h"
#include "engine/render/Path.h"
#include "game/core/DepthBands.h"
#include "scenes/screens/sea/SeaValues.h"

namespace scenes::art {

namespace {

using engine::render::Color;
using engine::render::Paint;
using engine::render::Painter;
using engine::render::Path;
using engine::render::Picture;
namespace v = scenes::sea;

Color C(const glm::vec3& rgb, float a = 1.0f) {
    return {rgb.r, rgb.g, rgb.b, a};
}

/// Height 0..1 of the sea picture to world y.
float SeaYAt(float t) {
    // Linear from kSeaBottom at t = 0 to the surface, y = 0, at t = 1. With a bottom of -75, t =
    // 0.4 gives -45.
    return v::kSeaBottom + t * (0.0f - v::kSeaBottom);
}

Picture MakeSea() {
    // Tall and narrow: the gradient only varies with depth and the sprite is stretched sideways.
    Picture p("sea", 4, 750);
    for (int y = 0; y < p.height(); ++y) {
        // The half samples the row's middle: with 750 rows over 75 units a row is 0.1 high, so row
        // 0 stands for depth 74.95 rather than 75.
        const float t = (y + 0.5f) / p.height();
        const float worldY = SeaYAt(t);
        const float depth = -worldY;  // 0 at the surface, 75 at the bottom
        glm::vec3 c;
        // Three blends that meet at shared colours, so there is no visible step at 15 or 40. Depth
        // 27.5 gives (27.5 - 15) / 25 = 0.5, halfway from mid to deep. From 60 down the factor is
        // held at 1 and the colour stays kSeaAbyss.
        if (depth < 15.0f)
            c = glm::mix(v::kSeaSurface, v::kSeaMid, depth / 15.0f);
        else if (depth < 40.0f)
            c = glm::mix(v::kSeaMid, v::kSeaDeep, (depth - 15.0f) / 25.0f);
        else
            c = glm::mix(v::kSeaDeep, v::kSeaAbyss, std::min(1.0f, (depth - 40.0f) / 20.0f));
        // A faint lighter stripe across the middle of each level's band.
        for (int level = FishData::kMinLevel; level <= FishData::kMaxLevel; ++level) {
            const DepthBand band = PlacementBand(level);
            const float top = band.top, bottom = band.bottom;
            // The band's top must be the larger y: a negative half would push k above 1 and
            // brighten rows far outside the band.
            const float mid = 0.5f * (top + bottom), half = 0.5f * (top - bottom);
            // k is 1 at the band's middle and 0 at its edges and beyond, so a level leaves rows
            // outside its band unchanged. Squaring softens the edge: halfway out k = 0.5 adds
            // 0.00625 instead of the full 0.025.
            const float k = 1.0f - std::min(1.0f, std::fabs(worldY - mid) / half);
            c += glm::vec3(0.025f) * k * k;
        }
        for (int x = 0; x < p.width(); ++x) p.Set(x, y, engine::render::PackRGBA(C(c)));
    }
    return p;
}

// Stores the beam twice, as painted pixels and as triangles in p.shape. Both use the same corners
// and the same fade, so a change to the beam's shape or to the 0.16 must reach both.
Picture MakeLightShaft() {
    Picture p("lightShaft", 64, 256);
    Painter paint(p);
    const glm::vec2 beam[] = {{20, 256}, {44, 256}, {64, 0}, {0, 0}};
    paint.FillPolygon(beam, Paint::Linear({0, 256}, Color(1, 1, 1, 0.16f), {0, 0}, Color(1, 1, 1, 0.0f)));
    // The same beam as triangles for a software GL, which shades two dozen of these tall beams far
    // faster than it samples them: the fade is linear in height, so interpolated corners give
    // it exactly; each slanted side fades out over a texel either side of it, as the painted edge
    // does once filtered.
    auto alphaAt = [](glm::vec2 q) { return engine::render::PackRGBA(Color(1, 1, 1, 0.16f * q.y / 256.0f)); };
    // White at zero alpha rather than black, so that between a clear and a lit corner the alpha
    // alone changes and the fringe does not turn grey.
    auto clear = [](glm::vec2) { return engine::render::PackRGBA(Color(1, 1, 1, 0.0f)); };
    // Keeps corners within the picture. The left outer corner at the base would lie at about x =
    // -1 and is pulled to 0, so the fringe is narrower there.
    auto inside = [&](glm::vec2 q) { return glm::clamp(q, glm::vec2(0.0f), glm::vec2(64.0f, 256.0f)); };
    // Appends one triangle as three corners in a row. Colours are taken at the clamped position,
    // so a corner's alpha matches the height where it really ends up.
    auto add = [&](glm::vec2 a, glm::vec2 b, glm::vec2 c, auto colourA, auto colourB, auto colourC) {
        p.shape.push_back({inside(a), colourA(inside(a))});
        p.shape.push_back({inside(b), colourB(inside(b))});
        p.shape.push_back({inside(c), colourC(inside(c))});
    };
    const glm::vec2 bl = beam[3], br = beam[2], tr = beam[1], tl = beam[0];
    // The side's direction turned a quarter circle and cut to length 1. For the left side (20,
    // 256) becomes about (-0.997, 0.078), so adding it moves a corner one texel outwards and
    // subtracting it one texel inwards.
    const glm::vec2 leftOut = glm::normalize(glm::vec2(-(tl - bl).y, (tl - bl).x));  // away from the beam
    const glm::vec2 rightOut = glm::normalize(glm::vec2((tr - br).y, -(tr - br).x));
    const glm::vec2 blIn = bl - leftOut, tlIn = tl - leftOut, brIn = br - rightOut, trIn = tr - rightOut;
    const glm::vec2 blOut = bl + leftOut, tlOut = tl + leftOut, brOut = br + rightOut, trOut = tr + rightOut;
    // The core between the two inner edges, split in two along the diagonal from bottom left to
    // top right.
    add(blIn, brIn, trIn, alphaAt, alphaAt, alphaAt);
    add(blIn, trIn, tlIn, alphaAt, alphaAt, alphaAt);
    // The left fringe, two triangles from the clear outer edge to the lit inner edge. The right
    // fringe below mirrors it. They share the core's corners, so no gap opens between them.
    add(blOut, blIn, tlIn, clear, alphaAt, alphaAt);
    add(blOut, tlIn, tlOut, clear, alphaAt, clear);
    add(brIn, brOut, trOut, alphaAt, clear, clear);
    add(brIn, trOut, trIn, alphaAt, clear, alphaAt);
    return p;
}

Picture MakeSurface() {
    Picture p("surface", 512, 24);
    Painter paint(p);
    Path wave;
    wave.MoveTo({0, 0});
    // The crest swings between 9 and 19, inside the 24 rows. 512 * 0.049 is 25.09 radians, close
    // to four full turns (25.13), so the right end is within a quarter of a pixel of the left
    // end's height.
    for (int x = 0; x <= 512; x += 8) wave.LineTo({float(x), 14.0f + 5.0f * std::sin(x * 0.049f)});
    wave.LineTo({512, 0}).Close();
    paint.Fill(wave, Paint::Linear({0, 20}, Color(0.85f, 0.98f, 1.0f, 0.85f), {0, 0},
                                   Color(0.55f, 0.9f, 0.95f, 0.0f)));
    return p;
}

Picture MakeSeabed() {
    Picture p("seabed", 1024, 128);
    Painter paint(p);
    Path hills;
    hills.MoveTo({0, 0});
    for (int x = 0; x <= 1024; x += 16) {
        // Two sines of unrelated lengths keep the hills from looking regular. The height stays
        // within 60 ± 34, that is 26 to 94, so the hills never touch the picture's top or bare its
        // bottom.
        const float h = 60.0f + 22.0f * std::sin(x * 0.011f) + 12.0f * std::sin(x * 0.037f + 1.3f);
        hills.LineTo({float(x), h});
    }
    hills.LineTo({1024, 0}).Close();
    paint.Fill(hills,
               Paint::Linear({0, 100}, Color(0.05f, 0.07f, 0.12f, 1), {0, 0}, Color(0.02f, 0.02f, 0.04f, 1)));
    return p;
}

Picture MakeBubble() {
    Picture p("bubble", 32, 32);
    Painter paint(p);
    // The gradient's centre is up and to the left of the bubble's, so the clear spot sits near the
    // highlight and the lower right rim, farthest from it, is the most opaque.
    paint.FillEllipse({16, 16}, {14, 14},
                      Paint::Radial({12, 20}, 16, Color(1, 1, 1, 0.05f), Color(1, 1, 1, 0.35f)));
    paint.FillEllipse({11, 21}, {4, 3}, Color(1, 1, 1, 0.7f));
    return p;
}

Picture MakePanel() {
    // Drawn white so each panel tints it; the shadow sits under the bottom edge.
    Picture p("panel", 128, 128);
    Painter paint(p);
    paint.FillRoundedRect({4, 0}, {120, 120}, 34, Color(0, 0, 0, 0.22f));
    paint.FillRoundedRect({4, 8}, {120, 118}, 34, Color(1, 1, 1, 1));
    // The border must contain the rounded corners: the bottom ones end at 8 + 34 = 42 pixels,
    // inside 44. A larger radius or shadow offset needs a larger border, or slicing would stretch
    // part of the curve. UiBuilder::Image draws a picture sliced when its border is not zero.
    p.border = {44, 44, 44, 44};
    return p;
}

Picture MakeCoin() {
    Picture p("coin", 96, 96);
    Painter paint(p);
    // The dark disc reaches down to y = 2 and the bright face to y = 8, which leaves a crescent
    // that reads as the coin's thickness. The inner pair is offset the same way, with 5 pixels of
    // dark below and 1 above.
    paint.FillEllipse({48, 46}, {44, 44}, Color(0.72f, 0.48f, 0.05f, 1));
    paint.FillEllipse(
        {48, 50}, {42, 42},
        Paint::Linear({0, 90}, Color(1.0f, 0.88f, 0.35f, 1), {0, 10}, Color(0.95f, 0.66f, 0.12f, 1)));
    paint.FillEllipse({48, 50}, {28, 28}, Color(0.90f, 0.60f, 0.10f, 1));
    paint.FillEllipse({48, 52}, {25, 25}, Color(1.0f, 0.80f, 0.28f, 1));
    paint.FillRoundedRect({42, 34}, {12, 34}, 5, Color(0.92f, 0.62f, 0.10f, 1));
    return p;
}

Picture MakeGear() {
    Picture p("gear", 128, 128);
    Painter paint(p);
    Path teeth;
    const int kTeeth = 8;
    // Sixteen arcs of 22.5 degrees, even ones at the teeth's radius and odd ones at the gaps'. Arc
    // i ends at the angle where arc i + 1 starts, so the line joining them runs straight along the
    // radius and forms the tooth's flank.
    for (int i = 0; i < kTeeth * 2; ++i) {
        const float a0 = (i - 0.5f) * 3.14159265f / kTeeth, a1 = (i + 0.5f) * 3.14159265f / kTeeth;
        const float r = i % 2 == 0 ? 58.0f : 44.0f;
        const glm::vec2 pa{64 + r * std::cos(a0), 64 + r * std::sin(a0)};
        const glm::vec2 pb{64 + r * std::cos(a1), 64 + r * std::sin(a1)};
        if (i == 0)
            teeth.MoveTo(pa);
        else
            teeth.LineTo(pa);
        teeth.LineTo(pb);
    }
    teeth.Close();
    teeth.AddEllipse({64, 64}, {18, 18});  // even-odd: the hole
    paint.Fill(teeth, Color(1, 1, 1, 1));
    return p;
}

Picture MakeClose() {
    Picture p("close", 96, 96);
    Painter paint(p);
    paint.FillEllipse({48, 48}, {46, 46}, Color(0.93f, 0.35f, 0.32f, 1));
    paint.Line({30, 30}, {66, 66}, 11, Color(1, 1, 1, 1));
    paint.Line({30, 66}, {66, 30}, 11, Color(1, 1, 1, 1));
    return p;
}

Picture MakeSwitchTrack() {
    Picture p("switchTrack", 220, 110);
    Painter paint(p);
    // The radius is half the height, which makes the ends half circles; change the two together.
    paint.FillRoundedRect({0, 0}, {220, 110}, 55, Color(1, 1, 1, 1));
    return p;
}

Picture MakeSwitchKnob() {
    Picture p("switchKnob", 96, 96);
    Painter paint(p);
    // The shadow reaches y = 0 and the knob y = 8, so the shadow shows along the lower edge.
    paint.FillEllipse({48, 44}, {44, 44}, Color(0, 0, 0, 0.18f));
    paint.FillEllipse({48, 50}, {42, 42}, Color(1, 1, 1, 1));
    return p;
}

Picture MakeSpeaker() {
    Picture p("speaker", 96, 96);
    Painter paint(p);
    const glm::vec2 body[] = {{14, 36}, {32, 36}, {54, 16}, {54, 80}, {32, 60}, {14, 60}};
    paint.FillPolygon(body, Color(1, 1, 1, 1));
    Path waves;
    // Two separate arcs in one path, both symmetric about y = 48 like the body, so one stroke
    // draws them at equal width.
    waves.MoveTo({64, 34}).QuadTo({74, 48}, {64, 62});
    waves.MoveTo({72, 24}).QuadTo({88, 48}, {72, 72});
    paint.Stroke(waves, 6, Color(1, 1, 1, 1));
    return p;
}

Picture MakeVibration() {
    Picture p("vibration", 96, 96);
    Painter paint(p);
    paint.FillRoundedRect({32, 14}, {32, 68}, 8, Color(1, 1, 1, 1));
    paint.FillRoundedRect({37, 22}, {22, 48}, 3, Color(0.25f, 0.45f, 0.7f, 1));
    for (int side : {-1, 1}) {
        Path zig;
        // The sign mirrors the zigzag about the phone's middle: it starts at x = 20 or 76 and its
        // bends go outwards to 14 or 82.
        const float x = 48 + side * 28.0f;
        zig.MoveTo({x, 28})
            .LineTo({x + side * 6.0f, 38})
            .LineTo({x, 48})
            .LineTo({x + side * 6.0f, 58})
            .LineTo({x, 68});
        paint.Stroke(zig, 5, Color(1, 1, 1, 1));
    }
    return p;
}

// Draws a shadowed tile shaded from `base` at the bottom to `top`, then a mark on it. Glyph 0 is
// the f and 1 the camera; any other number falls through to the play button.
Picture MakeNetworkIcon(const char* name, const Color& base, const Color& top, int glyph) {
    Picture p(name, 180, 180);
    Painter paint(p);
    paint.FillRoundedRect({6, 0}, {168, 170}, 44, Color(0, 0, 0, 0.22f));
    paint.FillRoundedRect({6, 8}, {168, 168}, 44, Paint::Linear({0, 176}, top, {0, 8}, base));
    const Color white(1, 1, 1, 1);
    if (glyph == 0) {  // a lower-case f
        Path f;
        f.MoveTo({84, 36}).LineTo({84, 112}).QuadTo({84, 140}, {112, 140}).LineTo({120, 140});
        f.MoveTo({66, 106}).LineTo({114, 106});
        paint.Stroke(f, 18, white);
    } else if (glyph == 1) {  // a camera outline
        Path cam;
        // One rounded square inside another, filled together, leaves a frame 10 pixels wide as the
        // gear's hole does.
        cam.AddRoundedRect({44, 50}, {92, 92}, 26);
        cam.AddRoundedRect({54, 60}, {72, 72}, 18);
        paint.Fill(cam, white);
        paint.FillEllipse({90, 96}, {20, 20}, white);
        paint.FillEllipse({90, 96}, {12, 12}, top);
        paint.FillEllipse({116, 124}, {5, 5}, white);
    } else {  // a play button
        paint.FillRoundedRect({36, 58}, {108, 76}, 22, white);
        const glm::vec2 tri[] = {{78, 78}, {78, 114}, {108, 96}};
        paint.FillPolygon(tri, base);
    }
    return p;
}

}  // namespace

// The caller owns the result. UiBuilder takes pictures by pointer, so the object must outlive what
// shows them; being on the heap, the pictures keep their addresses when the owner is moved.
std::unique_ptr<ScenePictures> MakeScenePictures() {
    auto p = std::make_unique<ScenePictures>();
    p->sea = MakeSea();
    p->lightShaft = MakeLightShaft();
    p->surface = MakeSurface();
    p->seabed = MakeSeabed();
    p->bubble = MakeBubble();
    p->panel = MakePanel();
    p->coin = MakeCoin();
    p->gear = MakeGear();
    p->close = MakeClose();
    p->switchTrack = MakeSwitchTrack();
    p->switchKnob = MakeSwitchKnob();
    p->speaker = MakeSpeaker();
    p->vibration = MakeVibration();
    p->facebook =
        MakeNetworkIcon("facebook", Color(0.16f, 0.33f, 0.70f, 1), Color(0.28f, 0.48f, 0.86f, 1), 0);
    p->instagram =
        MakeNetworkIcon("instagram", Color(0.80f, 0.20f, 0.45f, 1), Color(0.98f, 0.62f, 0.25f, 1), 1);
    p->youtube = MakeNetworkIcon("youtube", Color(0.80f, 0.10f, 0.10f, 1), Color(0.95f, 0.25f, 0.22f, 1), 2);
    return p;
}

}  // namespace scenes::art
