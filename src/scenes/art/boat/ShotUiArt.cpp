/*
 * Paints nine small interface and effect pictures, in pixel coordinates with y pointing up, and
 * returns them together in one ShotUiArt. Each helper makes a named Picture, opens a Painter on it
 * and layers its shapes from back to front; where there is a shadow, it comes first. A later shape
 * covers an earlier one, so the order of the calls is part of the drawing. The helpers share no
 * state and can run in any order.
 */
#include "scenes/art/boat/ShotUiArt.h"

#include <cmath>

#include "engine/render/Painter.h"
#include "engine/render/Path.h"
#include "scenes/Palette.h"

namespace scenes::art {

namespace {

using engine::render::Color;
using engine::render::Paint;
using engine::render::Painter;
using engine::render::Path;
using engine::render::Picture;
using engine::render::Rgb;

using palette::kNavy;
using palette::kWhite;
constexpr float kPi = 3.14159265f;

Picture MakePadBase() {
    Picture p("AimPadBase", 520, 150);
    Painter paint(p);
    paint.FillRoundedRect({4, 6}, {512, 140}, 70, Color(0.02f, 0.08f, 0.16f, 0.35f));  // shadow
    paint.FillRoundedRect({4, 12}, {512, 134}, 67, Color(kNavy.r, kNavy.g, kNavy.b, 0.62f));
    Path rim;
    rim.AddRoundedRect({6, 14}, {508, 130}, 65);
    // The rim is inset by half its stroke: a path at x = 6 with a width of 4 reaches out to x = 4,
    // flush with the face.
    paint.Stroke(rim, 4.0f, Color(1, 1, 1, 0.55f));
    // Arrows at both ends and a tick in the middle: the knob only travels sideways.
    for (float side : {-1.0f, 1.0f}) {
        const float x = 260.0f + side * 205.0f;
        // side mirrors the arrow: +1 puts its point at x = 487 and its base at 455, -1 puts them
        // at 33 and 65.
        const glm::vec2 arrow[] = {{x + side * 22.0f, 79}, {x - side * 10.0f, 105}, {x - side * 10.0f, 53}};
        paint.FillPolygon(arrow, Color(1, 1, 1, 0.8f));
    }
    paint.FillRoundedRect({256, 40}, {8, 78}, 4, Color(1, 1, 1, 0.35f));
    return p;
}

Picture MakeKnob() {
    Picture p("AimKnob", 150, 150);
    Painter paint(p);
    paint.FillEllipse({75, 71}, {70, 70}, Color(0.02f, 0.08f, 0.16f, 0.35f));
    paint.FillEllipse({75, 77}, {68, 68}, Paint::Radial({60, 95}, 80, Rgb(0xFFFFFF), Rgb(0xCFE8F5)));
    Path rim;
    rim.AddEllipse({75, 77}, {66, 66});
    paint.Stroke(rim, 4.0f, kNavy);  // the pad's navy, so knob and pad read as one control
    const glm::vec2 point[] = {{75, 28}, {100, 80}, {75, 126}, {50, 80}};
    paint.FillPolygon(point, Paint::Linear({50, 0}, Rgb(0x8FA3B5), {100, 0}, Rgb(0x3F5568)));
    return p;
}

Picture MakeCancelMark() {
    Picture p("CancelMark", 110, 110);
    Painter paint(p);
    paint.FillEllipse({55, 55}, {52, 52}, Color(0.75f, 0.15f, 0.15f, 0.85f));
    Path rim;
    rim.AddEllipse({55, 55}, {49, 49});
    paint.Stroke(rim, 4.0f, kWhite);
    paint.Line({35, 35}, {75, 75}, 10.0f, kWhite);
    paint.Line({35, 75}, {75, 35}, 10.0f, kWhite);
    return p;
}

Picture MakeReelButton() {
    Picture p("ReelButton", 240, 240);
    Painter paint(p);
    const glm::vec2 c{120, 124};
    paint.FillEllipse({120, 112}, {112, 112}, Color(0.02f, 0.08f, 0.16f, 0.35f));
    paint.FillEllipse(c, {112, 112}, Paint::Radial({95, 160}, 150, Rgb(0x4FD1A5), Rgb(0x1F8A6A)));
    Path rim;
    rim.AddEllipse(c, {108, 108});
    paint.Stroke(rim, 6.0f, kWhite);
    // The reel: a drum with two flanges and a handle.
    paint.FillRoundedRect({80, 84}, {80, 80}, 14, Rgb(0xE9F3F7));
    paint.FillRoundedRect({70, 78}, {14, 92}, 6, kWhite);
    paint.FillRoundedRect({156, 78}, {14, 92}, 6, kWhite);
    // Six turns of cord, from y = 96 to 156. Running from x = 86 to 154 keeps them between the
    // flanges, whose inner edges are at 84 and 156.
    for (float y = 96; y < 160; y += 12) paint.Line({86, y}, {154, y + 4}, 3.0f, Rgb(0xC49A5C));
    paint.Line({170, 124}, {196, 150}, 8.0f, kWhite);
    paint.FillEllipse({198, 152}, {10, 10}, kWhite);
    // A winding arrow over the top: pulls in.
    Path arc;
    for (int i = 0; i <= 24; ++i) {
        // The angle goes from 27 to 153 degrees, counterclockwise from +x, so the arc spans the
        // top and ends at the upper left.
        const float a = kPi * (0.15f + 0.7f * static_cast<float>(i) / 24.0f);
        const glm::vec2 q = c + glm::vec2(std::cos(a), std::sin(a)) * 78.0f;
        if (i == 0)
            arc.MoveTo(q);
        else
            arc.LineTo(q);
    }
    paint.Stroke(arc, 8.0f, kWhite);
    // The same radius and end angle as the arc above (i = 24 gives 0.15 + 0.7 = 0.85), so the
    // arrowhead sits on the arc's end. Change both together.
    const glm::vec2 tip = c + glm::vec2(std::cos(kPi * 0.85f), std::sin(kPi * 0.85f)) * 78.0f;
    const glm::vec2 head[] = {tip + glm::vec2(-14, 12), tip + glm::vec2(16, 8), tip + glm::vec2(-4, -16)};
    paint.FillPolygon(head, kWhite);
    return p;
}

Picture MakeAimHint() {
    Picture p("AimHint", 200, 200);
    Painter paint(p);
    Path ring;
    ring.AddEllipse({100, 100}, {90, 90});
    // The second circle shares the path with the first, so it is the hole in it: a band 10 pixels
    // wide is left. Two separate fills would give a disc.
    ring.AddEllipse({100, 100}, {80, 80});
    paint.Fill(ring, Color(1, 1, 1, 0.45f));
    const glm::vec2 point[] = {{100, 40}, {128, 96}, {112, 96}, {112, 150}, {88, 150}, {88, 96}, {72, 96}};
    paint.FillPolygon(point, Color(1, 1, 1, 0.6f));
    return p;
}

Picture MakeBubble() {
    Picture p("PromptBubble", 120, 120);
    p.border = glm::vec4(40, 48, 40, 40);
    Painter paint(p);
    paint.FillRoundedRect({4, 22}, {112, 94}, 34, Color(0.02f, 0.08f, 0.16f, 0.3f));
    paint.FillRoundedRect({4, 26}, {112, 92}, 34, kWhite);
    const glm::vec2 tail[] = {{70, 28}, {96, 2}, {92, 30}};
    paint.FillPolygon(tail, kWhite);
    return p;
}

Picture MakeButton() {
    Picture p("PromptButton", 120, 120);
    p.border = glm::vec4(44, 44, 44, 44);
    Painter paint(p);
    paint.FillRoundedRect({2, 2}, {116, 112}, 40, Color(0.05f, 0.30f, 0.20f, 0.5f));
    paint.FillRoundedRect({2, 8}, {116, 110}, 40,
                          Paint::Linear({0, 118}, Rgb(0x5BE0A8), {0, 8}, Rgb(0x22A06B)));
    return p;
}

Picture MakeGuideDash() {
    // Sixteen chevrons pointing along +x (away from the harpoon), soft at the sides.
    Picture p("GuideDash", 512, 32);
    Painter paint(p);
    for (int i = 0; i < 16; ++i) {
        // A chevron covers pixels 6 to 28 of its 32, which leaves 4 clear after it and 6 before
        // the next. The gap is therefore 10 across the picture's seam as well, and the dashes
        // repeat evenly.
        const float x = 32.0f * static_cast<float>(i) + 6.0f;
        const glm::vec2 chevron[] = {{x, 28}, {x + 10, 28}, {x + 22, 16}, {x + 10, 4}, {x, 4}, {x + 12, 16}};
        paint.FillPolygon(chevron, Color(1, 1, 1, 0.85f));
    }
    return p;
}

Picture MakeShotTrail() {
    Picture p("ShotTrail", 48, 160);
    p.pivot = glm::vec2(0.5f, 1.0f);
    Painter paint(p);
    const float xs[] = {24, 16, 30, 20, 28, 22, 18};
    for (int i = 0; i < 7; ++i) {
        // Going down from the pivot's edge, y falls from 150 to 30 while the radius shrinks from 8
        // to 3.2 and the alpha from 0.8 to 0.32, so the trail thins out with distance.
        const float y = 150.0f - 20.0f * static_cast<float>(i);
        const float r = 8.0f - 0.8f * static_cast<float>(i);
        Path b;
        b.AddEllipse({xs[i], y}, {r, r});
        paint.Stroke(b, 2.0f, Color(1, 1, 1, 0.8f - 0.08f * static_cast<float>(i)));
    }
    return p;
}

}  // namespace

ShotUiArt MakeShotUiArt() {
    ShotUiArt art;
    art.padBase = MakePadBase();
    art.knob = MakeKnob();
    art.cancelMark = MakeCancelMark();
    art.reelButton = MakeReelButton();
    art.aimHint = MakeAimHint();
    art.bubble = MakeBubble();
    art.button = MakeButton();
    art.guideDash = MakeGuideDash();
    art.shotTrail = MakeShotTrail();
    return art;
}

}  // namespace scenes::art
