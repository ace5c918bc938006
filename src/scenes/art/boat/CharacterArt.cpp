/*
 * Paints the fisher's body, two arms and the winch, with shapes given in world units and scaled to
 * pixels by one constant. The sizes come from the defaults in CharacterArt itself, so the code
 * that places the parts reads the same numbers they were drawn with. A canvas of the rounded size
 * is made first, then shapes are laid from back to front, mostly as a fill with a dark outline,
 * and each new shape hides the joins of those beneath it.
 */
#include "scenes/art/boat/CharacterArt.h"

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
using engine::render::Rgb;

constexpr float kPixelsPerUnit =
    96.0f;  // the character is small on screen; a little extra keeps the face crisp
const Color kOutline{0.10f, 0.09f, 0.12f, 0.95f};

// `pivot` is a share of the picture, with 0, 0 at the bottom left. Sizes round to whole pixels:
// the body's 0.9 by 1.6 units become 86 by 154.
Picture MakeCanvas(const char* name, glm::vec2 worldSize, glm::vec2 pivot) {
    Picture p(name, static_cast<int>(std::lround(worldSize.x * kPixelsPerUnit)),
              static_cast<int>(std::lround(worldSize.y * kPixelsPerUnit)));
    p.pivot = pivot;
    return p;
}

// The stroke goes on after the fill, otherwise the fill would cover the outline's inner side.
void FillOutlined(Painter& paint, const Path& path, const Paint& fill, float outline = 2.0f) {
    paint.Fill(path, fill);
    paint.Stroke(path, outline, kOutline);
}

// Coordinates are measured from the feet, at the bottom centre, in units times `u`. The order
// matters: the boots cover the trouser ends, the coat's hem at 0.55 covers the legs, which run up
// to 0.67, and the head covers the collar.
Picture MakeBody(glm::vec2 size) {
    Picture p = MakeCanvas("CharacterBody", size, {0.5f, 0.0f});
    Painter paint(p);
    const float w = static_cast<float>(p.width()), u = kPixelsPerUnit;
    const float cx = 0.5f * w;
    const Color trousers = Rgb(0x2E4A6B), boots = Rgb(0x3B2A22), coat = Rgb(0xF2B134),
                coatDark = Rgb(0xC7861B);
    const Color skin = Rgb(0xF3C9A5), cap = Rgb(0xD8433C), capDark = Rgb(0x9E2A25);

    // Legs and boots.
    for (float side : {-1.0f, 1.0f}) {
        Path leg;
        leg.AddRoundedRect({cx + side * 0.13f * u - 0.09f * u, 0.12f * u}, {0.18f * u, 0.55f * u}, 0.06f * u);
        FillOutlined(paint, leg, trousers);
        Path boot;
        // The boot reaches 0.13 to the left of the leg's middle and 0.11 to the right, so the toe
        // points slightly the way the character faces.
        boot.AddRoundedRect({cx + side * 0.13f * u - 0.13f * u, 0.0f}, {0.24f * u, 0.16f * u}, 0.06f * u);
        FillOutlined(paint, boot, boots);
    }
    // The oilskin coat: a rounded trapezoid.
    Path coatPath;
    coatPath.MoveTo({cx - 0.30f * u, 0.55f * u})
        .LineTo({cx + 0.30f * u, 0.55f * u})
        .QuadTo({cx + 0.30f * u, 1.05f * u}, {cx + 0.18f * u, 1.2f * u})
        .LineTo({cx - 0.18f * u, 1.2f * u})
        .QuadTo({cx - 0.30f * u, 1.05f * u}, {cx - 0.30f * u, 0.55f * u})
        .Close();
    // Light at the front and dark at the back, across the coat's width of 0.6 units.
    FillOutlined(paint, coatPath, Paint::Linear({cx - 0.3f * u, 0}, coat, {cx + 0.3f * u, 0}, coatDark));
    paint.Line({cx - 0.02f * u, 0.6f * u}, {cx - 0.02f * u, 1.15f * u}, 2.0f, coatDark);
    // Head, facing left: the nose and the eye on the left side.
    const glm::vec2 headC{cx - 0.02f * u, 1.33f * u};
    Path head;
    head.AddEllipse(headC, {0.17f * u, 0.18f * u});
    FillOutlined(paint, head, skin);
    Path nose;
    nose.AddEllipse(headC + glm::vec2(-0.16f * u, -0.02f * u), {0.05f * u, 0.04f * u});
    FillOutlined(paint, nose, Rgb(0xE9A987), 1.5f);
    paint.FillEllipse(headC + glm::vec2(-0.08f * u, 0.03f * u), glm::vec2(0.025f * u), kOutline);
    // Cap with a peak to the front.
    Path capPath;
    // The control point lies above the picture, at 1.65 units against a height of 1.6, but the
    // curve only rises to about 1.525, enough to cover the head's top at 1.51.
    capPath.MoveTo(headC + glm::vec2(-0.19f * u, 0.06f * u))
        .QuadTo(headC + glm::vec2(-0.05f * u, 0.32f * u), headC + glm::vec2(0.19f * u, 0.08f * u))
        .Close();
    FillOutlined(paint, capPath, Paint::Linear(headC, cap, headC + glm::vec2(0, 0.3f * u), capDark));
    Path peak;
    peak.AddRoundedRect(headC + glm::vec2(-0.30f * u, 0.04f * u), {0.2f * u, 0.05f * u}, 0.02f * u);
    FillOutlined(paint, peak, capDark, 1.5f);
    return p;
}

// Both arms share this shape, so one pose fits either. The pivot at 0.92 of the height sits inside
// the sleeve's upper end, which keeps the shoulder covered as the arm turns. `shade` scales the
// colours but not the alpha or the outline.
Picture MakeArm(const char* name, glm::vec2 size, float shade) {
    Picture p = MakeCanvas(name, size, {0.5f, 0.92f});
    Painter paint(p);
    const float w = static_cast<float>(p.width()), h = static_cast<float>(p.height());
    const Color sleeve = Rgb(0xF2B134) * glm::vec4(shade, shade, shade, 1.0f);
    const Color glove = Rgb(0x3C6E71) * glm::vec4(shade, shade, shade, 1.0f);
    Path arm;
    arm.AddRoundedRect({2.0f, 0.18f * h}, {w - 4.0f, 0.8f * h}, 0.45f * w);
    FillOutlined(paint, arm, sleeve);
    Path hand;
    // The glove spans 0.02 to 0.28 of the height and the sleeve starts at 0.18, so the glove,
    // drawn later, hides the cuff.
    hand.AddEllipse({0.5f * w, 0.15f * h}, {0.45f * w, 0.13f * h});
    FillOutlined(paint, hand, glove);
    return p;
}

// `drum` is the centre above the post's foot, the same value the rope starts from, so picture and
// rope stay together. With a radius of 0.2 a drum at 0.5 reaches 0.7, the full height: raising it
// needs a taller `size`.
Picture MakeWinch(glm::vec2 size, glm::vec2 drum) {
    Picture p = MakeCanvas("Winch", size, {0.5f, 0.0f});
    Painter paint(p);
    const float w = static_cast<float>(p.width()), u = kPixelsPerUnit;
    const float cx = 0.5f * w;
    Path post;
    post.AddRoundedRect({cx - 0.06f * u, 0.0f}, {0.12f * u, drum.y * u}, 0.03f * u);
    FillOutlined(paint, post, Rgb(0x5B6770));
    const glm::vec2 c{cx + drum.x * u, drum.y * u};
    Path drumPath;
    drumPath.AddEllipse(c, glm::vec2(0.2f * u));
    // The light spot is moved down and to the left of the drum's centre to make it look round.
    FillOutlined(paint, drumPath,
                 Paint::Radial(c - glm::vec2(0.06f * u), 0.24f * u, Rgb(0xC9D2D8), Rgb(0x6D7C86)));
    Path rope;
    rope.AddEllipse(c, glm::vec2(0.13f * u));
    paint.Stroke(rope, 5.0f, Rgb(0xD9C39A));
    paint.FillEllipse(c, glm::vec2(0.05f * u), kOutline);
    return p;
}

}  // namespace

// `art` must exist before the drawing starts, since its default sizes are the arguments. The back
// arm gets 80% of the front arm's brightness, so it recedes behind the body.
CharacterArt MakeCharacterArt() {
    CharacterArt art;
    art.body = MakeBody(art.bodySize);
    art.frontArm = MakeArm("CharacterFrontArm", art.armSize, 1.0f);
    art.backArm = MakeArm("CharacterBackArm", art.armSize, 0.8f);
    art.winch = MakeWinch(art.winchSize, art.drum);
    return art;
}

}  // namespace scenes::art
