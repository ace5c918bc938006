#include "scenes/art/screens/BoatModelArt.h"

#include <cstdint>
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
using engine::render::Rgb;

// One scale for every boat: 80 pixels per world unit, so the fixed freeboard below gives every
// deck the same height in the world.
constexpr float kPixelsPerUnit = 80.0f;
constexpr float kMargin = 16.0f;  ///< pixels around the hull (outline, outboard, pennant)
constexpr int kHeight = 240;      ///< room for the two-deck cabin and the mast
constexpr float kWaterline = 64.0f;
constexpr float kKeel = 40.0f;
/// Deck line at the stern; the bow rises a little above it.
constexpr float kDeckStern = kWaterline + kBoatDeckHeight * kPixelsPerUnit - 6.0f;
constexpr float kBowRise = 12.0f;

struct BoatLook {
    std::uint32_t hullTop, hullBottom, outline, stripe, cabin;
    bool planks;     ///< wooden boards along the hull
    bool outboard;   ///< a motor on the stern
    int cabinDecks;  ///< 0, 1 or 2
    bool mast;       ///< with a pennant
    bool goldTrim;   ///< a second, gold stripe
};

constexpr BoatLook kLooks[kBoatModelCount] = {
    {0xB9834F, 0x8A5A30, 0x4E3118, 0xD9B27C, 0xFFFFFF, true, false, 0, false, false},   // rowboat
    {0xF4F1EA, 0xCFCAC0, 0x5A5F66, 0xE0453A, 0xFFFFFF, false, true, 0, false, false},   // dinghy
    {0xFFFFFF, 0xD8E2EA, 0x44566A, 0x2F7FD1, 0xF4F8FB, false, false, 1, false, false},  // cruiser
    {0x24476E, 0x17304D, 0x0D1C2E, 0xF0C23B, 0xF2F2EE, false, false, 1, true, false},   // trawler
    {0xFDFDFD, 0xDDE3EA, 0x2C3440, 0x1B2A3A, 0xFFFFFF, false, false, 2, false, true},   // yacht
};

int Tier(int index) {
    return index >= 0 && index < kBoatModelCount ? index : 0;
}
float HullLength(int tier) {
    return 4.6f + 0.6f * static_cast<float>(tier);
}

/// The hull of one boat, in its picture's pixels: the stern at the left, the bow at the right.
struct Hull {
    float stern, bow;
    /// x at fraction `f` of the hull's length from the stern.
    float X(float f) const { return stern + f * (bow - stern); }
    float DeckY(float x) const { return kDeckStern + kBowRise * (x - stern) / (bow - stern); }

    Path Outline() const {
        const float len = bow - stern;
        Path hull;
        hull.MoveTo({stern, kDeckStern});
        hull.LineTo({bow, kDeckStern + kBowRise});
        hull.CubicTo({bow - 0.035f * len, 84}, {bow - 0.12f * len, 48}, {bow - 0.24f * len, kKeel});
        hull.LineTo({stern + 0.15f * len, kKeel});
        hull.CubicTo({stern + 0.07f * len, kKeel}, {stern + 0.02f * len, 60}, {stern, kDeckStern});
        hull.Close();
        return hull;
    }

    /// A band that follows the deck line `below` pixels under it, `thick` pixels high.
    void Stripe(Painter& paint, float below, float thick, const Color& colour) const {
        const float x0 = stern + 6.0f, x1 = bow - 10.0f - below * 0.3f;
        const glm::vec2 band[] = {{x0, DeckY(x0) - below},
                                  {x1, DeckY(x1) - below},
                                  {x1 - 6.0f, DeckY(x1) - below - thick},
                                  {x0 + 3.0f, DeckY(x0) - below - thick}};
        paint.FillPolygon(band, colour);
    }
};

void Cabin(Painter& paint, const Hull& h, const BoatLook& look, const Color& outline) {
    const Color body = Rgb(look.cabin);
    const Color glass(0.16f, 0.36f, 0.58f, 1.0f);
    const float left = h.X(0.30f), width = h.X(0.68f) - left;
    const float base = h.DeckY(left + 0.5f * width) - 2.0f;
    paint.FillRoundedRect({left - 3, base - 2}, {width + 6, 62}, 14, outline);
    paint.FillRoundedRect({left, base}, {width, 57}, 12, body);
    const float pane = (width - 40.0f) / 3.0f;
    for (int i = 0; i < 3; ++i)
        paint.FillRoundedRect({left + 10.0f + static_cast<float>(i) * (pane + 10.0f), base + 22}, {pane, 22},
                              6, glass);
    if (look.cabinDecks < 2) return;
    const float top = base + 57.0f, upLeft = left + 0.18f * width, upWidth = 0.64f * width;
    paint.FillRoundedRect({upLeft - 3, top - 2}, {upWidth + 6, 38}, 12, outline);
    paint.FillRoundedRect({upLeft, top}, {upWidth, 34}, 10, body);
    paint.FillRoundedRect({upLeft + 12, top + 10}, {upWidth - 24, 16}, 6, glass);
    // A radar dome on the top deck.
    const glm::vec2 dome(upLeft + 0.7f * upWidth, top + 44);
    paint.FillEllipse(dome, {14, 10}, outline);
    paint.FillEllipse(dome + glm::vec2(0, 1), {12, 8}, Color(0.92f, 0.94f, 0.97f, 1));
}

void Mast(Painter& paint, const Hull& h, const Color& outline, const Color& pennant) {
    const float x = h.X(0.80f), foot = h.DeckY(x);
    paint.Line({x, foot}, {x, 228}, 6.0f, outline);
    paint.Line({x, 196}, {h.X(0.93f), h.DeckY(h.X(0.93f)) + 6}, 2.5f,
               Color(0.2f, 0.2f, 0.2f, 0.8f));  // a stay
    const glm::vec2 flag[] = {{x + 3, 226}, {x + 46, 216}, {x + 3, 206}};
    paint.FillPolygon(flag, pennant);
}

void Outboard(Painter& paint, const Hull& h, const Color& outline) {
    const float x = h.stern - 16.0f;
    paint.FillRoundedRect({x, 62}, {26, 58}, 8, outline);
    paint.FillRoundedRect({x + 3, 66}, {20, 50}, 6, Color(0.32f, 0.34f, 0.38f, 1));
    paint.FillRoundedRect({x + 5, 100}, {16, 10}, 3, Color(0.88f, 0.25f, 0.2f, 1));
    paint.Line({x + 12, 62}, {x + 12, 46}, 5.0f, outline);  // the shaft to the propeller under water
}

/// The part under water takes the sea's colour, so the boat sits in the sea, not on top of it.
void TintBelowWaterline(Picture& p) {
    const Color sea(0.20f, 0.70f, 0.80f, 1.0f);
    for (int y = 0; y < static_cast<int>(kWaterline); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const Color c = engine::render::UnpackRGBA(p.At(x, y));
            if (c.a <= 0.0f) continue;
            p.Set(x, y, engine::render::PackRGBA(Color(glm::mix(glm::vec3(c), glm::vec3(sea), 0.38f), c.a)));
        }
}

}  // namespace

Picture MakeBoatModel(int index) {
    const int tier = Tier(index);
    const BoatLook& look = kLooks[tier];
    const glm::vec2 size = BoatModelSize(tier) * kPixelsPerUnit;
    Picture p("Boat0" + std::to_string(tier + 1), static_cast<int>(size.x + 0.5f), kHeight);
    p.pivot = glm::vec2(0.5f, kWaterline / static_cast<float>(kHeight));
    Painter paint(p);
    const Hull h{kMargin + 8.0f, kMargin + 8.0f + HullLength(tier) * kPixelsPerUnit - 16.0f};
    const Color outline = Rgb(look.outline);

    if (look.cabinDecks > 0) Cabin(paint, h, look, outline);
    if (look.mast) Mast(paint, h, outline, Rgb(look.stripe));
    if (look.outboard) Outboard(paint, h, outline);

    const Path hull = h.Outline();
    paint.Fill(
        hull, Paint::Linear({0, kDeckStern + kBowRise}, Rgb(look.hullTop), {0, kKeel}, Rgb(look.hullBottom)));
    if (look.planks)
        for (int i = 1; i <= 2; ++i)
            h.Stripe(paint, 15.0f * static_cast<float>(i), 2.5f, Color(0.36f, 0.22f, 0.1f, 0.6f));
    h.Stripe(paint, 9.0f, 10.0f, Rgb(look.stripe));
    if (look.goldTrim) h.Stripe(paint, 24.0f, 4.0f, Rgb(0xE8B53A));
    // Gunwale: a light rail along the deck line.
    paint.Line({h.stern + 2, kDeckStern + 1}, {h.bow - 2, kDeckStern + kBowRise + 1}, 6.0f,
               Color(1, 1, 1, 0.7f));
    paint.Stroke(hull, 4.0f, outline);
    TintBelowWaterline(p);
    return p;
}

glm::vec2 BoatModelSize(int index) {
    const float length = HullLength(Tier(index)) + 2.0f * kMargin / kPixelsPerUnit;
    return {length, static_cast<float>(kHeight) / kPixelsPerUnit};
}

}  // namespace scenes::art
