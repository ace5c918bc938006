/*
 * Paints a fish species from a recipe of numbers and derives its colliders from the result. Shapes
 * are in fish units, with the tail tip at x = -1 and the nose near x = 1, and Map turns them into
 * pixels. Make builds the outline body_, runs DrawAll once to measure the bounds, sizes the
 * pictures and runs it again to paint. The parts share members: pts_ is scratch, mask_ holds the
 * body's coverage for the glow, the clipping of the pattern and the body collider, and shieldFrom_
 * goes from DrawShield to ShieldCollider.
 */
#include "scenes/art/fish/FishPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace scenes::art {

namespace {

using engine::render::Color;
using engine::render::Painter;
using engine::render::Path;
using engine::render::Picture;
using Brush = engine::render::Paint;

constexpr float kPi = std::numbers::pi_v<float>;
// Both the size of the table below and the upper limit of the level in Make, so a new level needs
// a new length in the table too.
constexpr int kLevels = 6;
/// Pixels from tail tip to nose, by level: crisp at the 100-300 screen pixels a fish covers; the
/// level-6 giant fills much of the screen, so it gets twice the detail.
constexpr float kPictureLength[kLevels] = {128.0f, 160.0f, 192.0f, 224.0f, 256.0f, 512.0f};
/// Clear pixels around the drawing: scaled sprites are filtered, and a clear border keeps the
/// edge texels from smearing into a visible frame.
constexpr float kMargin = 3.0f;
/// The outline's width in world units, so it reads the same on screen for every size of fish.
constexpr float kOutlineWorld = 0.022f;
/// How far the glow of the deepest species reaches beyond the body, fish units.
constexpr float kGlowReach = 0.13f;
/// Thickness of a shield beyond the head's outline, fish units.
constexpr float kShieldThickness = 0.06f;
// Steps along each side of a profile body, so the back has 73 points. The belly reuses the point
// at the nose and starts one step behind it.
constexpr int kBodyStations = 72;

// k is the share of brightness kept, so a smaller k is darker: 0.45 leaves 45% of each channel.
// The alpha stays as it is.
Color Darker(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
// Here k is the share of white mixed in, the other way round from Darker: 0 changes nothing and 1
// gives white. The alpha stays as it is.
Color Lighter(const Color& c, float k) {
    return {glm::mix(glm::vec3(c), glm::vec3(1.0f), k), c.a};
}
Color WithAlpha(const Color& c, float a) {
    return {c.r, c.g, c.b, a};
}
// An S-shaped ramp from 0 at e0 to 1 at e1, flat at both ends. The edges may come in falling
// order, which turns the ramp round: Smooth(1.0, 0.9, s) is 1 up to s = 0.9 and sinks to 0 at s =
// 1. They must differ, since their difference is the divisor.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
// A quarter turn counterclockwise with y up. Along a profile outline, which runs over the back to
// the nose and returns under the belly, this points out of the body: (1, 0) on the back gives (0,
// 1), and (-1, 0) on the belly gives (0, -1). DrawShield relies on that.
glm::vec2 Perp(glm::vec2 d) {
    return {-d.y, d.x};
}

/// A float to an int within [lo, hi], clamped before the cast (NaN gives lo): a recipe with wild
/// numbers makes a clamped picture, never an out-of-range conversion.
int ToInt(float v, int lo, int hi) {
    // Written as a negated >= because each comparison with NaN is false; a plain v < lo would let
    // NaN through to the cast.
    if (!(v >= static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(v);
}

/// Three passes of a box blur: close enough to a Gaussian for a soft glow, and linear in the
/// picture's size whatever the radius.
void BlurRows(std::vector<float>& a, std::vector<float>& tmp, int w, int h, int radius) {
    // A radius below 1 leaves the data as it is. tmp must hold at least w values, because a row's
    // results wait there while the window still reads the row's old values.
    if (radius < 1) return;
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            float* row = &a[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)];
            float sum = 0.0f;
            // The window's sum for x = 0. Cells beyond the edge count as 0 while norm still
            // divides by the full width, so the values fade towards the picture's border. With
            // radius 2, three of the five cells lie inside here.
            for (int x = -radius; x <= radius; ++x) sum += (x >= 0 && x < w) ? row[x] : 0.0f;
            for (int x = 0; x < w; ++x) {
                tmp[static_cast<std::size_t>(x)] = sum * norm;
                // Sliding the window by one cell drops the one leaving on the left and adds the
                // one entering on the right, so the cost of a pass doesn't depend on the radius.
                // With radius 2, the move from x = 0 to x = 1 adds cell 3 and drops nothing, since
                // cell -2 lies outside.
                const int out = x - radius, in = x + radius + 1;
                if (out >= 0) sum -= row[out];
                if (in < w) sum += row[in];
            }
            std::copy(tmp.begin(), tmp.begin() + w, row);
        }
    }
}

// The same sliding sum as BlurRows, run down each column, so tmp must hold at least h values here.
// Running both gives a blur in two dimensions for the cost of two one-dimensional ones.
void BlurColumns(std::vector<float>& a, std::vector<float>& tmp, int w, int h, int radius) {
    if (radius < 1) return;
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    auto at = [&](int x, int y) -> float& {
        return a[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            for (int y = -radius; y <= radius; ++y) sum += (y >= 0 && y < h) ? at(x, y) : 0.0f;
            for (int y = 0; y < h; ++y) {
                tmp[static_cast<std::size_t>(y)] = sum * norm;
                const int out = y - radius, in = y + radius + 1;
                if (out >= 0) sum -= at(x, out);
                if (in < h) sum += at(x, in);
            }
            // The column is written back once all its sums are done; writing inside the loop above
            // would feed blurred values back into the window.
            for (int y = 0; y < h; ++y) at(x, y) = tmp[static_cast<std::size_t>(y)];
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The whole species

SpeciesArt FishPainter::Make(const FishRecipe& recipe, int level, const std::string& name, unsigned seed) {
    // The recipe is kept by pointer and read by nearly every method below, so it must stay alive
    // and unchanged until Make returns.
    r_ = &recipe;
    level_ = std::clamp(level, 1, kLevels);
    // Spreads small neighbouring seeds over the whole 32-bit range, and turns seed 0 into a value
    // that isn't zero.
    seed_ = seed * 2654435761u + 0x9E3779B9u;  // unsigned: wraps by definition
    // Pixels per fish unit: the fish is 2 units long, so 128 pixels give 64. This must be set
    // before BuildBody, because Cubic picks its number of chords from it.
    scale_ = kPictureLength[level_ - 1] * 0.5f;
    // World units per fish unit. The floor on the length keeps this above zero, since OutlineWidth
    // divides by it.
    unitWorld_ = std::max(recipe.length, 0.05f) * 0.5f;
    BuildBody();
    // The point that lands in the middle of the picture: halfway between tail tip and nose in x,
    // and halfway up the body in y. Fins don't shift it.
    centre_ = {0.0f, 0.5f * (bodyMin_.y + bodyMax_.y)};

    // Measuring pass: the same drawing, only growing the bounds.
    measuring_ = true;
    // With a zero origin the paths are centred on centre_, and GrowByPath undoes the same mapping.
    // The bounds start inside out, so the first shape sets them.
    origin_ = glm::vec2(0.0f);
    boundsMin_ = glm::vec2(1e9f);
    boundsMax_ = glm::vec2(-1e9f);
    // Both passes must produce the same shapes, or a part could fall outside the picture. The
    // parts that use Random call Reseed with their own number first, so the patterns skipped in
    // this pass don't shift the random numbers of the teeth or spines.
    DrawAll();

    // Symmetric about the centre, so the picture's default pivot is the body's middle: the fish
    // turns about its body, and the colliders sit at the object's position.
    const float halfX = std::max(boundsMax_.x - centre_.x, centre_.x - boundsMin_.x);
    const float halfY = std::max(boundsMax_.y - centre_.y, centre_.y - boundsMin_.y);
    // Half the width is rounded up after the margin is added, then doubled, so the size is even
    // and the centre lies on a pixel boundary. A reach of 1.02 units at 64 pixels per unit gives
    // 65.28 + 3 = 68.28, rounded to 69, so the picture is 138 wide. The limits keep it from 8
    // pixels to the largest side a Picture takes.
    const int width = 2 * ToInt(std::ceil(halfX * scale_ + kMargin), 4, Picture::kMaxSide / 2);
    const int height = 2 * ToInt(std::ceil(halfY * scale_ + kMargin), 4, Picture::kMaxSide / 2);

    SpeciesArt art;
    art.picture = Picture(name, width, height);
    art.hasShield = recipe.shield != ShieldKind::None;
    // The shield gets a picture of exactly the same size, so the two line up when drawn at the
    // same position and world size.
    if (art.hasShield) art.shieldPicture = Picture(name + "_shield", width, height);
    // Mask, pattern layer and fish picture share one size, because CompositePattern and DrawGlow
    // match their pixels by index alone.
    mask_.Resize(width, height);
    layer_.Resize(width, height);
    // From here Map puts centre_ in the middle of the picture. The colliders read the mask through
    // the same mapping, so this must still hold when they are built.
    origin_ = {0.5f * static_cast<float>(width), 0.5f * static_cast<float>(height)};

    Painter fishPainter(art.picture), layerPainter(layer_), maskPainter(mask_);
    std::optional<Painter> shieldPainter;
    if (art.hasShield) shieldPainter.emplace(art.shieldPicture);
    fish_ = &fishPainter;
    pattern_ = &layerPainter;
    maskPainter_ = &maskPainter;
    // Stays null for a species without a shield; FillPath and StrokePath skip a layer that has no
    // painter.
    shieldPainter_ = shieldPainter ? &*shieldPainter : nullptr;
    fishPicture_ = &art.picture;
    measuring_ = false;
    DrawAll();
    // The painters are locals of this call and art is returned, so the members must not keep
    // pointing at them.
    fish_ = pattern_ = maskPainter_ = shieldPainter_ = nullptr;
    fishPicture_ = nullptr;

    // Pixels to fish units to world units. A width of 138 at 64 pixels per unit is 2.16 fish
    // units, which makes 1.08 world units for a fish of length 1. The sprite is larger than the
    // fish's length because it includes the margin and whatever sticks out.
    art.worldSize = glm::vec2(static_cast<float>(width), static_cast<float>(height)) / scale_ * unitWorld_;
    if (art.hasShield) {
        // The flash a hit lights on the plate: its shape in white, as opaque as the plate is.
        art.shieldFlash = art.shieldPicture;
        art.shieldFlash.name = name + "_shieldFlash";
        // The alpha is the lowest byte of a pixel, so the OR sets the three colour bytes to 255
        // and leaves the alpha alone.
        for (std::uint32_t& px : art.shieldFlash.mutablePixels()) px |= 0xFFFFFF00u;
        art.shieldFlash.MarkChanged();
    }
    // The colliders come last: this one samples the mask filled by the painting pass, and the
    // shield's one needs shieldFrom_ from DrawShield.
    art.body = BodyCollider();
    if (art.hasShield) art.shield = ShieldCollider();
    return art;
}

// The order is what makes the parts overlap properly. The mask comes first because the glow is
// made from it, and the glow next because it overwrites pixels. Bill, tail and fins go before the
// body, which hides their roots. Small parts that stand out from the body follow its outline.
void FishPainter::DrawAll() {
    if (!measuring_) maskPainter_->Fill(ToPath(body_, true), Color(1.0f));
    if (r_->glow.a > 0.0f) DrawGlow();
    DrawBill();
    DrawTail();
    DrawFin(r_->dorsal, true);
    DrawFin(r_->dorsal2, true);
    DrawFin(r_->anal, false);
    DrawThroat();
    DrawBody();
    // The patterns and the body details collect on their own layer and reach the fish only in
    // CompositePattern, which cuts them to the body's shape.
    DrawPattern(r_->pattern, 1);
    DrawPattern(r_->pattern2, 2);
    // The last argument picks the random sequence. 3 to 6 are taken by the lion spines, the teeth
    // and the pectoral fin, so the third pattern uses 7.
    DrawPattern(r_->pattern3, 7);
    DrawBodyDetails();
    CompositePattern();
    // Drawn after the pattern is merged in, so the markings can't cover the inner half of the
    // line.
    Stroke(Layer::Fish, body_, true, OutlineWidth(), OutlineColour());
    DrawScutesAndFinlets();
    DrawTeeth();
    DrawPectoral();
    DrawEyes();
    DrawMouthLine();
    DrawLureAndBarbel();
    DrawShield();
}

// ---------------------------------------------------------------------------------------------
// Geometry

float FishPainter::X(float u) const {
    // Turns a station u, 0 at the tail root and 1 at the nose, into x. With tailX = -0.6 the body
    // is 1.6 long and u = 0.5 lies at x = 0.2. Values outside 0..1 simply run on past the ends,
    // which the stripe pattern uses.
    return r_->tailX + u * (1.0f - r_->tailX);
}

// The height of the body's middle line: level up to the peak, then bending to snoutY at the nose.
// The square makes the bend start smoothly: halfway from peak to nose it has covered a quarter of
// the way. A peak of 1 or more leaves no room for a bend and would divide by zero, so the line
// stays level.
float FishPainter::Centre(float u) const {
    if (u <= r_->peak || r_->peak >= 1.0f) return 0.0f;
    const float t = (u - r_->peak) / (1.0f - r_->peak);
    return r_->snoutY * t * t;
}

// Half the body's height at u, as two superellipse arcs that meet at the peak with the full
// height. Towards the nose it falls to 0, towards the tail to tailRoot. The exponent sets the
// fullness: 2 is an ellipse, more is blunter, less is more pointed. With nose = 2, peak = 0.5 and
// u = 0.75, t is 0.5 and the result is sqrt(0.75), about 0.87 of the height.
float FishPainter::Half(float u, float height) const {
    const float peak = std::clamp(r_->peak, 0.05f, 0.95f);
    u = std::clamp(u, 0.0f, 1.0f);
    if (u >= peak) {
        const float t = (u - peak) / (1.0f - peak);
        // The exponent's floor keeps 1 / e finite and the shape from collapsing into a spike. The
        // clamped peak likewise keeps both divisions by it away from zero.
        const float e = std::max(r_->nose, 0.3f);
        return height * std::pow(std::max(0.0f, 1.0f - std::pow(t, e)), 1.0f / e);
    }
    const float t = (peak - u) / peak;
    const float e = std::max(r_->taper, 0.3f);
    const float g = std::pow(std::max(0.0f, 1.0f - std::pow(t, e)), 1.0f / e);
    return r_->tailRoot + (height - r_->tailRoot) * g;
}

float FishPainter::HalfTop(float u) const {
    // The brow is a bell-shaped bump on the back, centred at u = 0.8. One step of 0.1 to either
    // side it is down to 37%, and at the nose to about 2%.
    const float bump = (u - 0.8f) / 0.1f;
    return Half(u, r_->top) + r_->brow * std::exp(-bump * bump);
}

float FishPainter::HalfBottom(float u) const {
    return Half(u, r_->bottom);
}

void FishPainter::BuildBody() {
    body_.clear();
    // -1 means there is no open mouth. DrawThroat, DrawTeeth and DrawMouthLine test mouthCorner_
    // for it, so a mouth left from the last species must be cleared here.
    mouthFront_ = mouthCorner_ = mouthJaw_ = -1;
    if (r_->body == BodyKind::Ray)
        BuildRayBody();
    else
        BuildProfileBody();
    bodyMin_ = glm::vec2(1e9f);
    bodyMax_ = glm::vec2(-1e9f);
    for (const glm::vec2& p : body_) {
        bodyMin_ = glm::min(bodyMin_, p);
        bodyMax_ = glm::max(bodyMax_, p);
    }
}

void FishPainter::BuildProfileBody() {
    auto station = [](int i) {
        // Cosine spacing crowds the points at the tail root and the nose, where the outline turns
        // fastest. The first of the 72 steps covers only 0.0005 of the body, while the middle ones
        // cover about 0.02.
        return 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(kBodyStations));
    };
    for (int i = 0; i <= kBodyStations; ++i) body_.push_back(Top(station(i)));
    // A shielded fish keeps its mouth closed: DrawShield takes the front part of the outline as
    // one smooth run, and a notch would break it.
    const bool openMouth = r_->mouth > 0.0f && r_->shield == ShieldKind::None;
    if (!openMouth) {
        for (int i = kBodyStations - 1; i >= 0; --i) body_.push_back(Bottom(station(i)));
        return;
    }
    // An open mouth is a notch in the outline: the upper jaw runs from the snout back to the
    // corner, the lower jaw from the corner forward to a chin a little behind the snout.
    mouthFront_ = static_cast<int>(body_.size()) - 1;
    const glm::vec2 snout = body_.back();
    // The corner lies a mouth's length behind the snout and a little below it: a mouth of 0.4 puts
    // it 0.4 back and 0.112 down.
    const glm::vec2 corner{snout.x - r_->mouth, snout.y - r_->mouth * 0.28f};
    mouthCorner_ = static_cast<int>(body_.size());
    body_.push_back(corner);
    // The chin sits 0.22 of the mouth's length behind the nose; dividing by the body's length
    // turns that distance into stations. A mouth of 0.4 on a body 1.6 long gives 1 - 0.088 / 1.6 =
    // 0.945.
    const float chinU = 1.0f - 0.22f * r_->mouth / (1.0f - r_->tailX);
    for (int i = kBodyStations - 1; i >= 0; --i) {
        const float u = station(i);
        if (u > chinU) continue;
        // The first belly point that is kept becomes the chin; the stations in front of it are
        // skipped, which opens the gape.
        if (mouthJaw_ < 0) mouthJaw_ = static_cast<int>(body_.size());
        body_.push_back(Bottom(u));
    }
    if (mouthJaw_ < 0) {
        // A mouth deeper than the whole body leaves no chin: draw it closed instead.
        body_.resize(static_cast<std::size_t>(mouthCorner_));
        mouthFront_ = mouthCorner_ = -1;
        for (int i = kBodyStations - 1; i >= 0; --i) body_.push_back(Bottom(station(i)));
    }
}

void FishPainter::BuildRayBody() {
    // Seen from above: the wings spread along y, the tail root at tailX, the wing tips at x = peak.
    const float span = r_->top;
    // Only the half with positive y is built, in the scratch buffer pts_, from the tail root over
    // the wing tip to the nose. The other half is its mirror image.
    const float root = r_->tailX;
    const float tipX = r_->peak;
    const glm::vec2 rootTop{root, r_->tailRoot};
    const glm::vec2 tip{tipX, span};
    const glm::vec2 nose{1.0f, 0.0f};
    std::vector<glm::vec2>& half = pts_;
    half.clear();
    half.push_back(rootTop);
    // Trailing edge, concave when the tips sweep back behind the tail root.
    if (tipX < root)
        Cubic(half, rootTop, {root + 0.08f, span * 0.45f}, {tipX + 0.12f, span * 0.85f}, tip);
    else
        Cubic(half, rootTop, {root + 0.25f * (tipX - root), span * 0.2f}, {tipX - 0.12f, span * 0.75f}, tip);
    if (r_->brow > 0.0f) {
        // A manta: S-curved leading edges to a broad head with a pair of forward-pointing lobes.
        const glm::vec2 head{0.8f, 0.2f + r_->brow};
        Cubic(half, tip, {tipX + 0.5f, span * 0.98f}, {0.55f, span * 0.5f}, head);
        const glm::vec2 lobeTip{1.0f, r_->brow + 0.1f};
        Cubic(half, head, head + glm::vec2(0.08f, 0.02f), lobeTip + glm::vec2(-0.04f, 0.04f), lobeTip);
        Cubic(half, lobeTip, lobeTip + glm::vec2(0.02f, -0.04f), {0.9f, r_->brow * 0.5f},
              {0.86f, r_->brow * 0.4f});
        half.push_back({0.9f, 0.0f});
    } else {
        Cubic(half, tip, {tipX + 0.32f, span * 0.98f}, {0.95f, span * 0.38f}, nose);
    }
    // The mirrored half runs backwards, from nose to tail, so the outline stays one loop. Points
    // on the axis are left out there, or the nose would appear twice.
    for (const glm::vec2& p : half) body_.push_back(p);
    for (auto it = half.rbegin(); it != half.rend(); ++it)
        if (it->y > 1e-4f) body_.push_back({it->x, -it->y});
}

void FishPainter::Cubic(std::vector<glm::vec2>& out, glm::vec2 p0, glm::vec2 c1, glm::vec2 c2,
                        glm::vec2 p3) const {
    // Flattened in fish units with as many chords as ~2 px of the final picture need.
    const float len = glm::length(c1 - p0) + glm::length(c2 - c1) + glm::length(p3 - c2);
    // The control polygon is at least as long as the curve, so this errs towards more chords. A
    // length of 1 at 64 pixels per unit gives 32.
    const int n = ToInt(std::ceil(len * scale_ / 2.0f), 4, 96);
    // Starts at 1, so p0 is not added: curves can be chained without double points, but the caller
    // has to push the first point itself.
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float u = 1.0f - t;
        out.push_back(u * u * u * p0 + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * p3);
    }
}

// Finds the lowest and highest crossing of the outline with a vertical line at x. A gap between
// them, such as an open mouth, counts as part of the span. Where nothing crosses, both come back
// as 0.
void FishPainter::SpanAt(float x, float& low, float& high) const {
    low = 1e9f;
    high = -1e9f;
    const std::size_t n = body_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 a = body_[i], b = body_[(i + 1) % n];
        // Each edge includes its left end but not its right one, so a corner exactly at x isn't
        // counted twice where the outline runs on. Vertical edges fail both tests, which keeps the
        // division below away from zero.
        if ((a.x <= x && b.x > x) || (b.x <= x && a.x > x)) {
            const float y = a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y);
            low = std::min(low, y);
            high = std::max(high, y);
        }
    }
    if (low > high) low = high = 0.0f;
}

glm::vec2 FishPainter::RandomPointInBody(float inset) {
    // x stays between 6% and 92% of the body's length, away from the narrow ends. inset then keeps
    // y that share of the local height away from both edges.
    const float x = glm::mix(bodyMin_.x, bodyMax_.x, 0.06f + 0.86f * Random());
    float low, high;
    SpanAt(x, low, high);
    const float pad = (high - low) * inset;
    return {x, glm::mix(low + pad, high - pad, Random())};
}

// Steps a xorshift generator and gives a number from 0 to 1, both ends possible. A state of 0
// would stay 0 for good, so the seeding has to avoid it.
float FishPainter::Random() {
    // A species' own little sequence: the art never draws from the game's seeded source, so a
    // game seed never changes how a fish looks.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // The low 24 bits, as many as a float holds exactly.
    return static_cast<float>(random_ & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

// ---------------------------------------------------------------------------------------------
// Drawing primitives

Path FishPainter::ToPath(const std::vector<glm::vec2>& points, bool closed) const {
    Path path;
    AddContour(path, points, closed);
    return path;
}

void FishPainter::AddContour(Path& path, const std::vector<glm::vec2>& points, bool closed) const {
    if (points.empty()) return;
    path.MoveTo(Map(points[0]));
    for (std::size_t i = 1; i < points.size(); ++i) path.LineTo(Map(points[i]));
    if (closed) path.Close();
}

// Gives the painter of a layer for the current pass, or null when there is none, such as for the
// shield of a fish without one.
Painter* FishPainter::PainterFor(Layer layer) const {
    switch (layer) {
        case Layer::Fish:
            return fish_;
        case Layer::Pattern:
            return pattern_;
        case Layer::Shield:
            return shieldPainter_;
    }
    return nullptr;
}

void FishPainter::GrowByPath(Layer layer, const Path& path, float padFish) {
    // The pattern layer is clipped to the body, so it never widens the picture.
    if (layer == Layer::Pattern || path.empty()) return;
    glm::vec2 min, max;
    path.Bounds(min, max);
    // Undoes Map: pixels relative to the origin, divided by the scale, plus the centre. The bounds
    // therefore stay in fish units until Make sizes the picture.
    boundsMin_ = glm::min(boundsMin_, (min - origin_) / scale_ + centre_ - glm::vec2(padFish));
    boundsMax_ = glm::max(boundsMax_, (max - origin_) / scale_ + centre_ + glm::vec2(padFish));
}

// The gate that lets one set of drawing code serve both passes: while measuring, a shape only
// grows the bounds. A part that writes pixels past FillPath and StrokePath has to test measuring_
// itself, as DrawGlow and CompositePattern do.
void FishPainter::FillPath(Layer layer, const Path& path, const Brush& paint) {
    if (measuring_) return GrowByPath(layer, path, 0.0f);
    if (Painter* p = PainterFor(layer)) p->Fill(path, paint);
}

void FishPainter::StrokePath(Layer layer, const Path& path, float widthFish, const Brush& paint) {
    // A stroke lies half on each side of its path, so the bounds grow by half its width.
    if (measuring_) return GrowByPath(layer, path, 0.5f * widthFish);
    if (Painter* p = PainterFor(layer)) p->Stroke(path, Px(widthFish), paint);
}

void FishPainter::Fill(Layer layer, const std::vector<glm::vec2>& points, const Brush& paint) {
    // Fewer than three points enclose no area.
    if (points.size() >= 3) FillPath(layer, ToPath(points, true), paint);
}

void FishPainter::Stroke(Layer layer, const std::vector<glm::vec2>& points, bool closed, float widthFish,
                         const Brush& paint) {
    if (!points.empty()) StrokePath(layer, ToPath(points, closed), widthFish, paint);
}

void FishPainter::Ellipse(Layer layer, glm::vec2 centre, glm::vec2 radii, const Brush& paint) {
    FillPath(layer, Path().AddEllipse(Map(centre), radii * scale_), paint);
}

void FishPainter::Line(Layer layer, glm::vec2 a, glm::vec2 b, float widthFish, const Brush& paint) {
    StrokePath(layer, Path().MoveTo(Map(a)).LineTo(Map(b)), widthFish, paint);
}

Brush FishPainter::Linear(glm::vec2 a, const Color& ca, glm::vec2 b, const Color& cb) const {
    return Brush::Linear(Map(a), ca, Map(b), cb);
}

Brush FishPainter::Radial(glm::vec2 c, float radius, const Color& inner, const Color& outer) const {
    return Brush::Radial(Map(c), Px(radius), inner, outer);
}

float FishPainter::ClosedJawLength() const {
    // The length of a closed mouth, 0.3 if the recipe gives none. DrawTeeth and DrawMouthLine both
    // take it from here, so the teeth stay on the line.
    return r_->mouth > 0.0f ? r_->mouth : 0.3f;
}

float FishPainter::OutlineWidth() const {
    // Clamped in pixels, so the line neither breaks up on a large fish nor swallows a small one. A
    // fish of length 1 has 0.5 world units per fish unit; at 64 pixels per unit that gives 0.022 /
    // 0.5 * 64 = 2.8 pixels. The result goes back to fish units, as the drawing methods expect.
    const float px = std::clamp(kOutlineWorld / unitWorld_ * scale_, 1.4f, 3.5f);
    return px / scale_;
}

Color FishPainter::OutlineColour() const {
    // An outline with zero alpha means the recipe sets none; a dark, opaque shade of the back
    // stands in.
    if (r_->outline.a > 0.0f) return r_->outline;
    return WithAlpha(Darker(r_->back, 0.45f), 1.0f);
}

// Appends to out without clearing it, and adds nothing when root and tip coincide. The blade has
// 40 points: 21 from root to tip along one side, 19 back along the other. The tip is therefore the
// middle entry, which DrawPectoral relies on.
void FishPainter::Leaf(std::vector<glm::vec2>& out, glm::vec2 root, glm::vec2 tip, float width,
                       float widest) const {
    // A fin blade: pointed at the root, widest at `widest` (0..1 along it), round at the tip.
    const glm::vec2 axis = tip - root;
    const float len = glm::length(axis);
    if (len <= 1e-5f) return;
    const glm::vec2 side = Perp(axis / len);
    widest = std::clamp(widest, 0.05f, 0.95f);
    auto half = [&](float t) {
        // The power of 0.6 widens the blade quickly from its point. Past the widest place the
        // width follows a quarter ellipse, which rounds the tip.
        if (t < widest) return 0.5f * width * std::pow(t / widest, 0.6f);
        const float k = (t - widest) / (1.0f - widest);
        return 0.5f * width * std::sqrt(std::max(0.0f, 1.0f - k * k));
    };
    const int n = 20;
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / n;
        out.push_back(root + axis * t + side * half(t));
    }
    for (int i = n - 1; i >= 1; --i) {
        const float t = static_cast<float>(i) / n;
        out.push_back(root + axis * t - side * half(t));
    }
}

// ---------------------------------------------------------------------------------------------
// The parts, back to front

void FishPainter::DrawGlow() {
    const float reach = kGlowReach;
    // The halo doesn't go through FillPath, so it has to claim its room here, or the picture's
    // edge would cut it off.
    if (measuring_) {
        for (const glm::vec2& p : body_) {
            boundsMin_ = glm::min(boundsMin_, p - glm::vec2(reach));
            boundsMax_ = glm::max(boundsMax_, p + glm::vec2(reach));
        }
        return;
    }
    // The body's own coverage, blurred: a halo that hugs any outline, at the cost of a few passes
    // over the picture. The blur is symmetric, so it works on the storage order as it stands.
    const int w = mask_.width(), h = mask_.height();
    const auto mask = mask_.pixels();
    glow_.resize(mask.size());
    // The mask's coverage is its alpha, the lowest byte, brought to 0..1.
    for (std::size_t i = 0; i < mask.size(); ++i) glow_[i] = static_cast<float>(mask[i] & 0xFFu) / 255.0f;
    scratch_.assign(static_cast<std::size_t>(std::max(w, h)), 0.0f);
    // Three box passes of radius r spread a value by 3r, so a third of the reach keeps the halo in
    // the room measured for it. At 64 pixels per unit, 0.13 is 8.3 pixels, which gives a radius of
    // 2 and a spread of 6.
    const int radius = ToInt(Px(reach) / 3.0f, 1, 256);
    BlurRows(glow_, scratch_, w, h, radius);
    BlurColumns(glow_, scratch_, w, h, radius);
    // The picture is still empty here: the glow is its first layer, written rather than blended.
    auto pixels = fishPicture_->mutablePixels();
    for (std::size_t i = 0; i < pixels.size() && i < glow_.size(); ++i) {
        // Blurring leaves about half the coverage at a straight edge; the factor of 1.6 lifts that
        // to 0.8, so the halo starts strong at the body and fades outwards. Values too faint for
        // one step of alpha are left clear.
        const float k = std::min(1.0f, glow_[i] * 1.6f) * r_->glow.a;
        if (k > 1.0f / 255.0f) pixels[i] = engine::render::PackRGBA(WithAlpha(r_->glow, k));
    }
    fishPicture_->MarkChanged();
}

void FishPainter::DrawBill() {
    if (r_->bill <= 0.0f) return;
    const glm::vec2 nose{NoseX(), Centre(1.0f)};
    // The bill is as thick as the head near the nose suggests, but at least 0.03, so a narrow head
    // still gets a visible one. Its root starts 0.12 behind the nose, where the body painted later
    // covers it.
    const float thick = std::max(0.03f, 0.22f * HalfTop(0.95f));
    const glm::vec2 rootTop = nose + glm::vec2(-0.12f, thick + 0.02f);
    const glm::vec2 rootBottom = nose + glm::vec2(-0.12f, -thick * 0.8f);
    const glm::vec2 tip = nose + glm::vec2(r_->bill, 0.01f);
    pts_.clear();
    pts_.push_back(rootTop);
    Cubic(pts_, rootTop, rootTop + glm::vec2(0.3f * r_->bill, -0.02f),
          tip - glm::vec2(0.4f * r_->bill, -0.008f), tip);
    Cubic(pts_, tip, tip - glm::vec2(0.4f * r_->bill, 0.012f), rootBottom + glm::vec2(0.3f * r_->bill, 0.0f),
          rootBottom);
    Fill(Layer::Fish, pts_,
         Linear(nose + glm::vec2(0, thick), Lighter(r_->back, 0.15f), nose - glm::vec2(0, thick), r_->belly));
    Stroke(Layer::Fish, pts_, true, OutlineWidth(), OutlineColour());
}

void FishPainter::DrawTail() {
    const TailKind kind = r_->tail;
    if (kind == TailKind::None) return;
    const float tx = r_->tailX;
    // The tail's length, from its root to the tip at x = -1. The shapes below scale with it and
    // with the spread s, so a recipe can move the root without breaking the tail.
    const float len = tx + 1.0f;
    const float s = r_->tailSpread;
    // The root starts at u = 0.07 and slightly inside the outline, so the body covers the joint.
    // Each shape except the whip runs from rootTop round to rootBottom, and filling closes it
    // behind the body.
    const glm::vec2 rootTop = Top(0.07f) - glm::vec2(0.0f, 0.008f);
    const glm::vec2 rootBottom = Bottom(0.07f) + glm::vec2(0.0f, 0.008f);
    pts_.clear();
    pts_.push_back(rootTop);
    switch (kind) {
        case TailKind::Forked: {
            // fork tells how deep the notch cuts: 0 leaves it at the tail's end, 1 takes it to the
            // root. With a length of 0.4 and a fork of 0.5 it lies at x = -0.8. The lower lobe is
            // a touch shorter than the upper one.
            const glm::vec2 up{-1.0f, s}, down{-0.98f, -s * 0.96f}, notch{-1.0f + len * r_->fork, 0.0f};
            Cubic(pts_, rootTop, rootTop + glm::vec2(-len * 0.35f, s * 0.15f),
                  up + glm::vec2(len * 0.4f, -s * 0.3f), up);
            Cubic(pts_, up, up + glm::vec2(len * 0.2f, -s * 0.2f), notch + glm::vec2(-len * 0.1f, s * 0.25f),
                  notch);
            Cubic(pts_, notch, notch + glm::vec2(-len * 0.1f, -s * 0.25f),
                  down + glm::vec2(len * 0.2f, s * 0.2f), down);
            Cubic(pts_, down, down + glm::vec2(len * 0.4f, s * 0.3f),
                  rootBottom + glm::vec2(-len * 0.35f, -s * 0.15f), rootBottom);
            break;
        }
        case TailKind::Lunate: {
            // Like the forked tail, but the notch goes at least 45% of the way in, which leaves
            // two thin, crescent-like arms.
            const glm::vec2 up{-1.0f, s}, down{-1.0f, -s},
                notch{-1.0f + len * std::max(r_->fork, 0.45f), 0.0f};
            Cubic(pts_, rootTop, rootTop + glm::vec2(-len * 0.3f, s * 0.3f),
                  up + glm::vec2(len * 0.45f, -s * 0.2f), up);
            Cubic(pts_, up, up + glm::vec2(len * 0.25f, -s * 0.12f),
                  notch + glm::vec2(-len * 0.05f, s * 0.35f), notch);
            Cubic(pts_, notch, notch + glm::vec2(-len * 0.05f, -s * 0.35f),
                  down + glm::vec2(len * 0.25f, s * 0.12f), down);
            Cubic(pts_, down, down + glm::vec2(len * 0.45f, s * 0.2f),
                  rootBottom + glm::vec2(-len * 0.3f, -s * 0.3f), rootBottom);
            break;
        }
        case TailKind::Rounded: {
            const glm::vec2 end{-1.0f, 0.0f};
            Cubic(pts_, rootTop, rootTop + glm::vec2(-len * 0.3f, s * 0.9f), end + glm::vec2(0.0f, s * 1.1f),
                  end);
            Cubic(pts_, end, end - glm::vec2(0.0f, s * 1.1f), rootBottom + glm::vec2(-len * 0.3f, -s * 0.9f),
                  rootBottom);
            break;
        }
        case TailKind::Truncate: {
            const glm::vec2 up{-1.0f, s}, down{-1.0f, -s};
            // The trailing edge below bows slightly past x = -1, by up to 6% of the tail's length;
            // the measuring pass makes room for it.
            Cubic(pts_, rootTop, rootTop + glm::vec2(-len * 0.4f, s * 0.2f),
                  up + glm::vec2(len * 0.4f, -s * 0.1f), up);
            Cubic(pts_, up, up + glm::vec2(-len * 0.08f, -s * 0.5f), down + glm::vec2(-len * 0.08f, s * 0.5f),
                  down);
            Cubic(pts_, down, down + glm::vec2(len * 0.4f, s * 0.1f),
                  rootBottom + glm::vec2(-len * 0.4f, -s * 0.2f), rootBottom);
            break;
        }
        case TailKind::Shark: {
            // The upper lobe reaches the full length and spread, the lower one stops at 55% of the
            // length and 60% of the spread. With a length of 0.4 the notch is at x = -0.752.
            const glm::vec2 up{-1.0f, s}, notch{-1.0f + len * 0.62f, -s * 0.12f},
                down{-1.0f + len * 0.45f, -s * 0.6f};
            Cubic(pts_, rootTop, rootTop + glm::vec2(-len * 0.4f, s * 0.2f),
                  up + glm::vec2(len * 0.45f, -s * 0.35f), up);
            Cubic(pts_, up, up + glm::vec2(len * 0.12f, -s * 0.2f), notch + glm::vec2(-len * 0.3f, s * 0.25f),
                  notch);
            Cubic(pts_, notch, notch + glm::vec2(-len * 0.05f, -s * 0.1f),
                  down + glm::vec2(len * 0.05f, s * 0.2f), down);
            Cubic(pts_, down, down + glm::vec2(len * 0.2f, s * 0.1f),
                  rootBottom + glm::vec2(-len * 0.3f, -s * 0.1f), rootBottom);
            break;
        }
        case TailKind::Lobed: {
            // Three lobes: the middle one reaches x = -1, the outer two stop at -0.9, and midTop
            // and midBottom are the dents between them.
            const glm::vec2 up{-0.9f, s}, midTop{-0.93f, s * 0.2f}, mid{-1.0f, 0.0f},
                midBottom{-0.93f, -s * 0.2f}, down{-0.9f, -s};
            Cubic(pts_, rootTop, rootTop + glm::vec2(-len * 0.3f, s * 0.4f), up + glm::vec2(len * 0.3f, 0.0f),
                  up);
            Cubic(pts_, up, up + glm::vec2(-len * 0.15f, -s * 0.1f), midTop + glm::vec2(-0.01f, s * 0.3f),
                  midTop);
            Cubic(pts_, midTop, midTop + glm::vec2(-0.05f, 0.0f), mid + glm::vec2(0.0f, s * 0.2f), mid);
            Cubic(pts_, mid, mid - glm::vec2(0.0f, s * 0.2f), midBottom + glm::vec2(-0.05f, 0.0f), midBottom);
            Cubic(pts_, midBottom, midBottom + glm::vec2(-0.01f, -s * 0.3f),
                  down + glm::vec2(-len * 0.15f, s * 0.1f), down);
            Cubic(pts_, down, down + glm::vec2(len * 0.3f, 0.0f),
                  rootBottom + glm::vec2(-len * 0.3f, -s * 0.4f), rootBottom);
            break;
        }
        case TailKind::Whip: {
            // A whip has no root edge, so the point pushed above is dropped. The outline goes down
            // one side and back up the other.
            pts_.clear();
            const int n = 40;
            const float rootHalf = std::max(r_->tailRoot, 0.012f);
            for (int side = 0; side < 2; ++side)
                for (int i = 0; i <= n; ++i) {
                    const float t = static_cast<float>(side == 0 ? i : n - i) / n;
                    const float x = tx + 0.04f + (-1.0f - tx - 0.04f) * t;
                    // s / max(s, 0.01) is 1 for a spread of 0.01 or more and 0 for none, so the
                    // spread switches the slight bend on and doesn't scale it.
                    const float y = 0.05f * std::sin(kPi * t) * s / std::max(s, 0.01f);
                    // The width tapers to 0.004 at the tip instead of 0, so the end keeps some
                    // body between its outlines.
                    const float w = rootHalf * std::pow(1.0f - t, 1.4f) + 0.004f;
                    pts_.push_back({x, side == 0 ? y + w : y - w});
                }
            break;
        }
        case TailKind::Veil: {
            const glm::vec2 up{-1.0f, s}, down{-0.96f, -s};
            Cubic(pts_, rootTop, rootTop + glm::vec2(-len * 0.3f, s * 0.4f),
                  up + glm::vec2(len * 0.3f, -s * 0.1f), up);
            const int n = 30;
            for (int i = 1; i <= n; ++i) {
                const float t = static_cast<float>(i) / n;
                const float y = s - 2.0f * s * t;
                // A wavy trailing edge. The second sine is 0 at both ends, so the ripples die out
                // towards the corners.
                const float x =
                    -1.0f + 0.02f * t + len * 0.07f * std::sin(t * kPi * 3.0f) * std::sin(t * kPi);
                pts_.push_back({x, y});
            }
            Cubic(pts_, down, down + glm::vec2(len * 0.3f, s * 0.1f),
                  rootBottom + glm::vec2(-len * 0.3f, -s * 0.4f), rootBottom);
            break;
        }
        case TailKind::None:
            break;
    }
    const bool veil = r_->tail == TailKind::Veil;
    const float finAlpha = r_->fin.a * (veil ? 0.8f : 0.95f);
    Fill(Layer::Fish, pts_,
         Linear({tx, 0.0f}, WithAlpha(r_->fin, finAlpha), {-1.0f, 0.0f},
                WithAlpha(Lighter(r_->fin, 0.3f), finAlpha * (veil ? 0.35f : 0.85f))));
    const std::vector<glm::vec2> outline = pts_;
    if (kind != TailKind::Whip && level_ >= 2 && outline.size() > 2) {
        // Fin rays towards the trailing edge: cheap detail that makes the fin read as a fin.
        const glm::vec2 hub{tx + 0.03f, 0.0f};
        // Five rays plus the level, less one because k starts at 1: level 3 draws 7. Their ends
        // are picked between 15% and 85% of the way round the outline, away from the two edges
        // near the root.
        const int rays = 5 + level_;
        const std::size_t n = outline.size();
        for (int k = 1; k < rays; ++k) {
            const std::size_t i = static_cast<std::size_t>(
                std::clamp(static_cast<float>(n) * (0.15f + 0.7f * static_cast<float>(k) / rays), 0.0f,
                           static_cast<float>(n - 1)));
            // A ray stops at 86% of the way to the edge and starts a quarter of the way along, so
            // it touches neither the outline nor the body.
            const glm::vec2 end = hub + (outline[i] - hub) * 0.86f;
            Line(Layer::Fish, hub + (end - hub) * 0.25f, end, OutlineWidth() * 0.5f,
                 WithAlpha(Darker(r_->fin, 0.6f), 0.45f));
        }
    }
    Stroke(Layer::Fish, outline, true, OutlineWidth(), OutlineColour());
}

// The fin's height at s, as a factor on fin.height; s is 0 at the front end and 1 at the rear.
// Values above 1 are possible: the crest's plume is nearly twice the height. j and spines matter
// only to kinds with spines.
float FishPainter::FinHeightAt(FinKind kind, float s, int j, int spines) const {
    switch (kind) {
        case FinKind::Triangle:
            return s < 0.25f ? Smooth(0.0f, 1.0f, s / 0.25f) : 1.0f - 0.75f * (s - 0.25f) / 0.75f;
        case FinKind::Rounded:  // sin(pi) is a hair below 0 in floats: a NaN without the max
            return std::pow(std::max(0.0f, std::sin(kPi * s)), 0.6f);
        case FinKind::Spiny: {
            // The angle stays between 0.06 and 0.94 of pi, so the sine is above 0 and the power is
            // defined. Odd samples are spine tips, even ones the skin between them at 55%, and the
            // first and last drop to 0 to meet the body.
            const float envelope = std::pow(std::sin(kPi * (0.06f + 0.88f * s)), 0.5f) * (1.0f - 0.25f * s);
            return (j % 2 == 1 ? 1.0f : 0.55f) * envelope * (j == 0 || j == 2 * spines ? 0.0f : 1.0f);
        }
        case FinKind::Sail: {
            // Scallops the edge: full height where s times spines is a whole number, 10% lower
            // halfway between.
            const float scallop =
                1.0f - 0.1f * std::pow(std::fabs(std::sin(s * static_cast<float>(spines) * kPi)), 2.0f);
            return Smooth(0.0f, 0.12f, s) * (1.0f - 0.55f * s) * scallop * Smooth(1.0f, 0.96f, s);
        }
        case FinKind::Ribbon:
            return Smooth(0.0f, 0.1f, s) * Smooth(1.0f, 0.9f, s);
        case FinKind::Falcate:
            return s < 0.15f ? Smooth(0.0f, 1.0f, s / 0.15f) : std::pow(1.0f - (s - 0.15f) / 0.85f, 2.5f);
        case FinKind::Crest: {
            const float wave = (0.5f + 0.2f * std::sin(s * static_cast<float>(spines) * 2.0f * kPi)) *
                               Smooth(0.0f, 0.04f, s) * Smooth(1.0f, 0.93f, s);
            // A tall, narrow plume at the very front. At s = 1/90 it is about 1.9 times the fin's
            // height and it soon sinks below the wave.
            const float plume = 2.6f * std::exp(-s * 28.0f) * Smooth(0.0f, 0.012f, s);
            return std::max(wave, plume);
        }
        case FinKind::Veil:
            return std::pow(std::max(0.0f, std::sin(kPi * s)), 0.6f) * (0.7f + 0.5f * s);
        case FinKind::Lion:
        case FinKind::None:
            break;
    }
    return 0.0f;
}

void FishPainter::DrawFin(const FinRecipe& fin, bool onTop) {
    // Ray bodies have no profile to stand a fin on. Lion fins are separate spines instead of one
    // outline, so they have their own method.
    if (fin.kind == FinKind::None || r_->body == BodyKind::Ray) return;
    if (fin.kind == FinKind::Lion) return DrawLionSpines(fin, onTop);
    const float sign = onTop ? 1.0f : -1.0f;
    auto edge = [&](float u) { return onTop ? Top(u) : Bottom(u); };
    auto inner = [&](float u) {
        const float h = onTop ? HalfTop(u) : HalfBottom(u);
        // The fin's lower edge lies inside the body by 30% of the local half height, so the body
        // painted later hides the seam.
        return edge(u) - glm::vec2(0.0f, sign * (0.3f * h + 0.01f));
    };
    // A spiny fin needs exactly two samples per spine, a tip and a dip. The crest takes 90 because
    // its plume is narrow: with 30, the first sample past the front would be at s = 0.033 and the
    // plume would come out at about 1.0 instead of 1.9.
    const int n = fin.kind == FinKind::Spiny ? 2 * fin.spines : (fin.kind == FinKind::Crest ? 90 : 30);
    pts_.clear();
    std::vector<glm::vec2> tips;
    std::vector<float> tipStations;
    for (int j = 0; j <= n; ++j) {
        const float s = static_cast<float>(j) / n;
        const float u = fin.to + (fin.from - fin.to) * s;
        const float hp = FinHeightAt(fin.kind, s, j, fin.spines) * fin.height;
        // rake shifts the edge towards the tail in proportion to its height, so the base stays put
        // and the tip leans back.
        const glm::vec2 p = edge(u) + glm::vec2(-fin.rake * hp, sign * hp);
        pts_.push_back(p);
        // Marks the samples that get a visible spine. A sail with 5 spines has 30 steps and marks
        // each third one apart from the ends, 9 in all. The max calls guard the division and the
        // remainder against a spine count of 0.
        const bool ray = fin.kind == FinKind::Spiny ? j % 2 == 1
                         : (fin.kind == FinKind::Sail || fin.kind == FinKind::Crest)
                             ? j > 0 && j < n && j % std::max(1, n / (2 * std::max(fin.spines, 1))) == 0
                             : false;
        if (ray) {
            tips.push_back(p);
            tipStations.push_back(u);
        }
    }
    const int back = 10;
    for (int j = back; j >= 0; --j) {
        const float s = static_cast<float>(j) / back;
        pts_.push_back(inner(fin.to + (fin.from - fin.to) * s));
    }
    const glm::vec2 mid = edge(0.5f * (fin.from + fin.to));
    const bool veil = fin.kind == FinKind::Veil;
    const float alpha = r_->fin.a * (veil ? 0.8f : 0.95f);
    const std::vector<glm::vec2> outline = pts_;
    Fill(Layer::Fish, outline,
         Linear(mid, WithAlpha(r_->fin, alpha), mid + glm::vec2(0.0f, sign * fin.height),
                WithAlpha(Lighter(r_->fin, 0.3f), alpha * (veil ? 0.35f : 0.85f))));
    for (std::size_t k = 0; k < tips.size(); ++k)
        Line(Layer::Fish, inner(tipStations[k]), tips[k], OutlineWidth() * 0.7f,
             WithAlpha(Darker(r_->fin, 0.55f), 0.8f));
    Stroke(Layer::Fish, outline, true, OutlineWidth(), OutlineColour());
}

void FishPainter::DrawLionSpines(const FinRecipe& fin, bool onTop) {
    Reseed(onTop ? 3u : 4u);
    const float sign = onTop ? 1.0f : -1.0f;
    // At least two spines, since the web needs a pair. The seed number differs for top and bottom,
    // so the two fins don't mirror each other.
    const int count = std::max(fin.spines, 2);
    std::vector<glm::vec2> roots, tips;
    for (int j = 0; j < count; ++j) {
        const float s = (static_cast<float>(j) + 0.5f) / static_cast<float>(count);
        const float u = fin.to + (fin.from - fin.to) * s;
        const glm::vec2 base = onTop ? Top(u) : Bottom(u);
        // Spines get shorter towards the rear, down to just over half, and vary by 15% either way.
        const float len = fin.height * (1.0f - 0.45f * s) * (0.85f + 0.3f * Random());
        // They lean further back towards the rear as well. The y part is 1 or -1, so the vector is
        // never zero when normalised.
        const glm::vec2 dir = glm::normalize(glm::vec2(-fin.rake * (0.6f + s), sign));
        roots.push_back(base - glm::vec2(0.0f, sign * 0.03f));
        tips.push_back(base + dir * len);
    }
    // A faint web between neighbouring spines, then the banded spines over it.
    for (int j = 0; j + 1 < count; ++j) {
        pts_.clear();
        const auto a = static_cast<std::size_t>(j), b = a + 1;
        pts_.push_back(roots[a]);
        pts_.push_back(roots[a] + (tips[a] - roots[a]) * 0.7f);
        pts_.push_back(roots[b] + (tips[b] - roots[b]) * 0.55f);
        pts_.push_back(roots[b]);
        Fill(Layer::Fish, pts_, WithAlpha(Lighter(r_->fin, 0.4f), 0.35f));
    }
    const float width = std::max(OutlineWidth() * 1.6f, 0.022f);
    for (std::size_t j = 0; j < roots.size(); ++j) {
        // A wide dark line under a pale one leaves half an outline's width showing on each side.
        // The coloured bands then cover the first, third and fifth sixth of the spine.
        Line(Layer::Fish, roots[j], tips[j], width + OutlineWidth(), OutlineColour());
        Line(Layer::Fish, roots[j], tips[j], width, Lighter(r_->fin, 0.85f));
        for (int k = 0; k < 6; k += 2) {
            const glm::vec2 a = roots[j] + (tips[j] - roots[j]) * (static_cast<float>(k) / 6.0f);
            const glm::vec2 b = roots[j] + (tips[j] - roots[j]) * (static_cast<float>(k + 1) / 6.0f);
            Line(Layer::Fish, a, b, width, r_->fin);
        }
    }
}

void FishPainter::DrawThroat() {
    // Only an open mouth has a throat, and then all three indices point into body_.
    if (mouthCorner_ < 0) return;
    const auto front = static_cast<std::size_t>(mouthFront_), corner = static_cast<std::size_t>(mouthCorner_),
               jaw = static_cast<std::size_t>(mouthJaw_);
    pts_.clear();
    // The corners are moved slightly behind the jaw edges, so the body painted next overlaps them
    // and no gap shows. The last point pulls the front inwards, which leaves the gape hollow.
    pts_.push_back(body_[front] + glm::vec2(-0.01f, 0.0f));
    pts_.push_back(body_[corner] + glm::vec2(-0.02f, 0.0f));
    pts_.push_back(body_[jaw] + glm::vec2(0.0f, 0.01f));
    pts_.push_back(0.5f * (body_[front] + body_[jaw]) + glm::vec2(-0.02f, 0.0f));
    Fill(Layer::Fish, pts_,
         Linear(body_[corner], Color(0.10f, 0.02f, 0.05f, 1.0f), body_[front],
                Color(0.32f, 0.06f, 0.10f, 1.0f)));
}

void FishPainter::DrawBody() {
    if (r_->body == BodyKind::Ray) {
        // A ray is seen from above, so its shading spreads out from the middle of the disc, where
        // the fish below goes from back colour at the top to belly colour at the bottom.
        Fill(Layer::Fish, body_, Radial({0.35f, 0.0f}, r_->top, Lighter(r_->back, 0.12f), r_->belly));
        return;
    }
    Fill(Layer::Fish, body_, Linear({0.0f, bodyMax_.y}, r_->back, {0.0f, bodyMin_.y}, r_->belly));
}

void FishPainter::DrawPattern(const PatternRecipe& p, unsigned part) {
    // Clipped to the body, so the measuring pass skips it.
    if (p.kind == PatternKind::None || measuring_) return;
    Reseed(part);
    const Color colour = WithAlpha(p.colour, p.colour.a * p.alpha);
    const float bodyLen = bodyMax_.x - bodyMin_.x;
    // Shapes overshoot the body by 0.1 so their ends don't show; the mask cuts them off.
    const float yTop = bodyMax_.y + 0.1f, yBottom = bodyMin_.y - 0.1f;
    const int count = std::max(p.count, 1);
    switch (p.kind) {
        case PatternKind::Bands: {
            for (int k = 0; k < count; ++k) {
                // Spreads the bands from u = 0.14 to 0.82: three of them lie at 0.14, 0.48 and
                // 0.82. A single band has no spacing to divide by and goes to 0.55.
                const float u = count == 1 ? 0.55f : 0.14f + 0.68f * static_cast<float>(k) / (count - 1);
                const float x = X(u), w = p.size * 0.5f, lean = 0.035f;
                pts_.clear();
                pts_.push_back({x - w + lean, yTop});
                Cubic(pts_, {x - w + lean, yTop}, {x - w + 0.05f, yTop * 0.4f},
                      {x - w + 0.05f, yBottom * 0.4f}, {x - w - lean, yBottom});
                pts_.push_back({x + w - lean, yBottom});
                Cubic(pts_, {x + w - lean, yBottom}, {x + w + 0.05f, yBottom * 0.4f},
                      {x + w + 0.05f, yTop * 0.4f}, {x + w + lean, yTop});
                Fill(Layer::Pattern, pts_, colour);
            }
            break;
        }
        case PatternKind::Stripe: {
            pts_.clear();
            const int n = 40;
            auto at = [&](float u, float side) {
                // place is a share of the local half height: 0 is the middle line, 1 the back, -1
                // the belly. The stripe's width scales with the same height, so it narrows with
                // the body, but not below a floor that keeps it visible at the nose.
                const float h = p.place >= 0.0f ? HalfTop(u) : HalfBottom(u);
                const float mid = Centre(u) + p.place * h;
                return glm::vec2(X(u), mid + side * p.size * std::max(h, 0.03f));
            };
            // Starts at u = -0.1, behind the tail root, so the stripe runs out of the body instead
            // of ending in a visible edge.
            for (int i = 0; i <= n; ++i) pts_.push_back(at(-0.1f + 1.1f * static_cast<float>(i) / n, 1.0f));
            for (int i = n; i >= 0; --i) pts_.push_back(at(-0.1f + 1.1f * static_cast<float>(i) / n, -1.0f));
            Fill(Layer::Pattern, pts_, colour);
            break;
        }
        case PatternKind::Spots: {
            for (int k = 0; k < count; ++k) {
                const glm::vec2 c = RandomPointInBody(0.08f);
                const float rad = p.size * (0.65f + 0.55f * Random());
                Ellipse(Layer::Pattern, c, {rad, rad * 0.92f}, colour);
            }
            break;
        }
        case PatternKind::Mottle: {
            // Three blotches for each one in the recipe, since they are faint, differ in tint and
            // overlap.
            for (int k = 0; k < count * 3; ++k) {
                const glm::vec2 c = RandomPointInBody(0.0f);
                const float rad = p.size * (0.5f + Random());
                const Color blotch = WithAlpha(glm::mix(p.colour, r_->back, 0.35f * Random()),
                                               (0.3f + 0.45f * Random()) * p.alpha);
                Ellipse(Layer::Pattern, c, {rad, rad * (0.55f + 0.4f * Random())}, blotch);
            }
            break;
        }
        case PatternKind::TigerBars: {
            for (int k = 0; k < count; ++k) {
                const float x =
                    bodyMin_.x + bodyLen * (0.12f + 0.72f * (static_cast<float>(k) + 0.5f) / count);
                float low, high;
                SpanAt(x, low, high);
                pts_.clear();
                const int n = 12;
                for (int i = 0; i <= n; ++i) {
                    const float t = static_cast<float>(i) / n;
                    // A bar starts just above the back and covers 62% of the local height, which
                    // leaves the belly clear. It drifts towards the tail on its way down; the
                    // sine, shifted by k, makes each bar bend differently.
                    const float y = high + 0.05f - t * (high - low) * 0.62f;
                    pts_.push_back(
                        {x + 0.05f - 0.09f * t + 0.018f * std::sin(t * 9.0f + static_cast<float>(k)), y});
                }
                Stroke(Layer::Pattern, pts_, false, p.size, colour);
            }
            break;
        }
        case PatternKind::Scales: {
            Path arcs;
            // d is the step of both loops below, so a recipe must give a size above zero. Odd rows
            // are shifted by half a scale, as in a brick wall.
            const float d = p.size;
            int row = 0;
            for (float y = bodyMin_.y; y <= bodyMax_.y; y += d * 0.75f, ++row)
                for (float x = bodyMin_.x + (row % 2 ? d * 0.5f : 0.0f); x <= bodyMax_.x - d * 0.8f; x += d) {
                    float low, high;
                    SpanAt(x, low, high);
                    if (y < low || y > high) continue;
                    pts_.clear();
                    for (int i = 0; i <= 8; ++i) {
                        // From 90 to 270 degrees: the half circle that faces the tail, as scales
                        // overlap backwards.
                        const float a = kPi * 0.5f + kPi * static_cast<float>(i) / 8.0f;
                        pts_.push_back({x + 0.6f * d * std::cos(a), y + 0.55f * d * std::sin(a)});
                    }
                    AddContour(arcs, pts_, false);
                }
            // All the arcs go out in a single stroke, at least one pixel wide so the fine lines
            // don't vanish at low levels.
            StrokePath(Layer::Pattern, arcs, std::max(OutlineWidth() * 0.6f, 1.0f / scale_), colour);
            break;
        }
        case PatternKind::Lights: {
            for (int k = 0; k < count; ++k) {
                const float u = 0.1f + 0.78f * (static_cast<float>(k) + 0.5f) / count;
                // A place of 0 stands for the default of 0.6, measured down from the middle line.
                // The halo, the lamp and its bright core are stacked on the same centre.
                const glm::vec2 c{X(u), Centre(u) - HalfBottom(u) * (p.place != 0.0f ? p.place : 0.6f)};
                Ellipse(Layer::Pattern, c, glm::vec2(p.size * 2.4f),
                        Radial(c, p.size * 2.4f, WithAlpha(p.colour, 0.55f), WithAlpha(p.colour, 0.0f)));
                Ellipse(Layer::Pattern, c, glm::vec2(p.size), p.colour);
                Ellipse(Layer::Pattern, c, glm::vec2(p.size * 0.45f), Lighter(p.colour, 0.7f));
            }
            break;
        }
        case PatternKind::Marble: {
            Path lines;
            for (int k = 0; k < count; ++k) {
                glm::vec2 c = RandomPointInBody(0.0f);
                float heading = Random() * 2.0f * kPi;
                pts_.clear();
                for (int i = 0; i < 14; ++i) {
                    pts_.push_back(c);
                    // A wandering vein: the heading turns by at most 0.8 radians at each step. The
                    // 13 steps between its 14 points, 3.5% of the body each, give a path of about
                    // 45% of the body's length.
                    heading += (Random() - 0.5f) * 1.6f;
                    c += glm::vec2(std::cos(heading), std::sin(heading)) * (bodyLen * 0.035f);
                }
                AddContour(lines, pts_, false);
            }
            StrokePath(Layer::Pattern, lines, p.size, colour);
            break;
        }
        case PatternKind::Saddles: {
            for (int k = 0; k < count; ++k) {
                const float u = 0.15f + 0.65f * (static_cast<float>(k) + 0.5f) / count;
                const glm::vec2 t = Top(u);
                // Centred on the back's outline, so the upper half of the ellipse is cut away and
                // the lower half hangs down almost to the middle line.
                Ellipse(Layer::Pattern, {t.x, t.y}, {p.size, HalfTop(u) * 0.95f}, colour);
            }
            break;
        }
        case PatternKind::Stars: {
            for (int k = 0; k < count; ++k) {
                const glm::vec2 c = RandomPointInBody(0.05f);
                const float rad = p.size * (0.4f + 0.6f * Random());
                Ellipse(
                    Layer::Pattern, c, glm::vec2(rad * 3.0f),
                    Radial(c, rad * 3.0f, WithAlpha(p.colour, 0.45f * p.alpha), WithAlpha(p.colour, 0.0f)));
                Ellipse(Layer::Pattern, c, glm::vec2(rad), WithAlpha(Lighter(p.colour, 0.6f), p.alpha));
            }
            break;
        }
        case PatternKind::Chevrons: {
            for (int k = 0; k < count; ++k) {
                const float x =
                    bodyMin_.x + bodyLen * (0.12f + 0.7f * (static_cast<float>(k) + 0.5f) / count);
                float low, high;
                SpanAt(x, low, high);
                const float mid = 0.5f * (low + high);
                pts_.clear();
                // The middle point lies 0.1 further forward than the ends, so the chevron points
                // at the nose.
                pts_.push_back({x - 0.06f, high + 0.05f});
                pts_.push_back({x + 0.04f, mid});
                pts_.push_back({x - 0.06f, low - 0.05f});
                Stroke(Layer::Pattern, pts_, false, p.size, colour);
            }
            break;
        }
        case PatternKind::Fade: {
            pts_.clear();
            pts_.push_back({bodyMin_.x - 0.1f, yBottom});
            pts_.push_back({bodyMax_.x + 0.1f, yBottom});
            pts_.push_back({bodyMax_.x + 0.1f, yTop});
            pts_.push_back({bodyMin_.x - 0.1f, yTop});
            // The colour is full at the tail root and gone at this station, 0.75 if the recipe
            // gives none. The rectangle covers the whole body and the mask shapes it.
            const float to = p.place > 0.0f ? p.place : 0.75f;
            Fill(Layer::Pattern, pts_,
                 Linear({X(0.0f), 0.0f}, colour, {X(to), 0.0f}, WithAlpha(colour, 0.0f)));
            break;
        }
        case PatternKind::EyeSpot: {
            const float u = p.place > 0.0f ? p.place : 0.12f;
            const glm::vec2 c{X(u), Centre(u) + 0.2f * HalfTop(u)};
            Ellipse(Layer::Pattern, c, glm::vec2(p.size * 1.45f), Lighter(r_->belly, 0.4f));
            Ellipse(Layer::Pattern, c, glm::vec2(p.size), colour);
            break;
        }
        case PatternKind::Rim:
            // Twice the size, because the mask removes the outer half of the stroke; a band of
            // p.size is left inside the edge.
            Stroke(Layer::Pattern, body_, true, 2.0f * p.size, colour);
            break;
        case PatternKind::None:
            break;
    }
}

void FishPainter::DrawBodyDetails() {
    // The details go on the pattern layer too, so they are clipped to the body and can't widen the
    // picture.
    if (measuring_) return;
    const Color shade = WithAlpha(Darker(r_->back, 0.5f), 0.45f);
    if (r_->body == BodyKind::Ray) {
        Ellipse(
            Layer::Pattern, {0.45f, r_->top * 0.25f}, {0.35f, r_->top * 0.35f},
            Radial({0.45f, r_->top * 0.25f}, r_->top * 0.4f, Color(1, 1, 1, 0.22f), Color(1, 1, 1, 0.0f)));
        return;
    }
    if (r_->lateralLine) {
        pts_.clear();
        for (int i = 0; i <= 30; ++i) {
            const float u = 0.04f + 0.74f * static_cast<float>(i) / 30.0f;
            pts_.push_back({X(u), Centre(u) + 0.12f * HalfTop(u)});
        }
        Stroke(Layer::Pattern, pts_, false, OutlineWidth() * 0.7f, WithAlpha(Lighter(r_->back, 0.6f), 0.6f));
    }
    // The gills sit behind the eye, further back for a larger one, but not behind u = 0.3. An eye
    // of 0.06 at 0.85 puts them at 0.85 - 0.13 - 0.036 = 0.684.
    const float gillU = std::max(0.3f, r_->eyeU - 0.13f - 0.6f * r_->eye);
    const glm::vec2 gt = Top(gillU), gb = Bottom(gillU);
    const float gx = gt.x, gh = gt.y - gb.y;
    if (r_->gillSlits > 0) {
        for (int k = 0; k < r_->gillSlits; ++k) {
            const float x = gx - 0.035f * static_cast<float>(k);
            const float c = Centre(gillU);
            Line(Layer::Pattern, {x + 0.01f, c + 0.28f * gh}, {x - 0.01f, c - 0.12f * gh},
                 OutlineWidth() * 0.9f, shade);
        }
    } else {
        pts_.clear();
        const glm::vec2 a{gx + 0.02f, gt.y - 0.16f * gh}, b{gx + 0.02f, gb.y + 0.16f * gh};
        pts_.push_back(a);
        // Both control points lie 0.09 behind the ends, so the gill cover bulges towards the tail.
        Cubic(pts_, a, a + glm::vec2(-0.09f, -0.2f * gh), b + glm::vec2(-0.09f, 0.2f * gh), b);
        Stroke(Layer::Pattern, pts_, false, OutlineWidth() * 0.9f, shade);
    }
    // A soft sheen over the upper body and a deeper shade along the belly give the flat shape
    // some roundness.
    const float len = bodyMax_.x - bodyMin_.x;
    // The sheen fades from its upper edge down to nothing, so no lower border shows. The shade
    // that follows fades out upwards over the lowest 30% of the body.
    const glm::vec2 sheen{bodyMin_.x + len * 0.58f, Centre(0.6f) + HalfTop(0.6f) * 0.5f};
    Ellipse(Layer::Pattern, sheen, {len * 0.3f, HalfTop(0.6f) * 0.32f},
            Linear(sheen + glm::vec2(0.0f, HalfTop(0.6f) * 0.32f), Color(1, 1, 1, 0.34f),
                   sheen - glm::vec2(0.0f, HalfTop(0.6f) * 0.32f), Color(1, 1, 1, 0.0f)));
    pts_.clear();
    pts_.push_back({bodyMin_.x - 0.1f, bodyMin_.y - 0.05f});
    pts_.push_back({bodyMax_.x + 0.1f, bodyMin_.y - 0.05f});
    pts_.push_back({bodyMax_.x + 0.1f, bodyMin_.y + 0.3f * (bodyMax_.y - bodyMin_.y)});
    pts_.push_back({bodyMin_.x - 0.1f, bodyMin_.y + 0.3f * (bodyMax_.y - bodyMin_.y)});
    Fill(Layer::Pattern, pts_,
         Linear({0.0f, bodyMin_.y}, WithAlpha(Darker(r_->belly, 0.7f), 0.28f),
                {0.0f, bodyMin_.y + 0.3f * (bodyMax_.y - bodyMin_.y)}, WithAlpha(r_->belly, 0.0f)));
}

void FishPainter::CompositePattern() {
    if (measuring_) return;
    auto layer = layer_.pixels();
    auto mask = mask_.pixels();
    auto target = fishPicture_->mutablePixels();
    const std::size_t n = std::min({layer.size(), mask.size(), target.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t l = layer[i];
        const std::uint32_t m = mask[i] & 0xFFu;
        // Skips pixels with no pattern or outside the body. This is what lets the pattern shapes
        // overshoot freely.
        if ((l & 0xFFu) == 0u || m == 0u) continue;
        Color c = engine::render::UnpackRGBA(l);
        // At the edge the mask is partly covered; scaling the alpha by it gives the pattern the
        // same soft edge as the body.
        c.a *= static_cast<float>(m) / 255.0f;
        target[i] = Painter::BlendOver(target[i], c);
    }
    fishPicture_->MarkChanged();
}

void FishPainter::DrawScutesAndFinlets() {
    const Color bone = Lighter(r_->fin, 0.35f);
    for (int k = 0; k < r_->scutes; ++k) {
        // Spaced evenly with half a step free at each end, between u = 0.1 and 0.82. With no
        // scutes the loop doesn't run, so the division by their number isn't reached.
        const float u = 0.1f + 0.72f * (static_cast<float>(k) + 0.5f) / r_->scutes;
        const glm::vec2 c = Top(u) - glm::vec2(0.0f, 0.006f);
        const float s = 0.028f + 0.35f * HalfTop(u) * 0.25f;
        pts_.clear();
        pts_.push_back({c.x + s, c.y});
        pts_.push_back({c.x - s * 0.45f, c.y + s * 1.35f});
        pts_.push_back({c.x - s, c.y});
        pts_.push_back({c.x, c.y - s * 0.8f});
        Fill(Layer::Fish, pts_, Linear(c + glm::vec2(0, s), Lighter(bone, 0.3f), c - glm::vec2(0, s), bone));
        Stroke(Layer::Fish, pts_, true, OutlineWidth() * 0.8f, OutlineColour());
        // Each second plate on the back also gets a smaller diamond near the middle line, a second
        // row with half as many.
        if (k % 2 == 0) {
            const glm::vec2 m{c.x - 0.02f, Centre(u) + 0.05f * HalfTop(u)};
            const float q = s * 0.7f;
            pts_.clear();
            pts_.push_back({m.x + q, m.y});
            pts_.push_back({m.x, m.y + q * 0.8f});
            pts_.push_back({m.x - q, m.y});
            pts_.push_back({m.x, m.y - q * 0.8f});
            Fill(Layer::Fish, pts_, WithAlpha(bone, 0.9f));
            Stroke(Layer::Fish, pts_, true, OutlineWidth() * 0.6f, OutlineColour());
        }
    }
    if (r_->finlets > 0) {
        // Finlets fill the stretch from the dorsal fin's rear end to the tail. The floor of 0.15
        // keeps it longer than nothing. A fin ending at 0.5 gives 0.48, and five finlets then
        // stand from u = 0.44 to 0.12.
        const float end = std::max(r_->dorsal.from - 0.02f, 0.15f);
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < r_->finlets; ++k) {
                const float u = end - (end - 0.08f) * (static_cast<float>(k) + 0.5f) / r_->finlets;
                const bool up = side == 0;
                const glm::vec2 e = up ? Top(u) : Bottom(u);
                const float sg = up ? 1.0f : -1.0f;
                const float s = 0.022f + 0.4f * (up ? HalfTop(u) : HalfBottom(u)) * 0.2f;
                pts_.clear();
                pts_.push_back(e + glm::vec2(s * 0.6f, -sg * 0.01f));
                pts_.push_back(e + glm::vec2(-s * 0.9f, sg * s * 1.4f));
                pts_.push_back(e + glm::vec2(-s * 0.6f, -sg * 0.01f));
                Fill(Layer::Fish, pts_, r_->fin);
                Stroke(Layer::Fish, pts_, true, OutlineWidth() * 0.6f, OutlineColour());
            }
    }
}

void FishPainter::DrawTeeth() {
    if (!r_->teeth) return;
    Reseed(5);
    const Color ivory{0.97f, 0.95f, 0.86f, 1.0f};
    auto row = [&](glm::vec2 a, glm::vec2 b, float size, bool pointDown, int count) {
        const glm::vec2 d = b - a;
        // A row without length has no direction, and normalising it would give NaN.
        if (glm::length(d) < 1e-5f) return;
        const glm::vec2 normal = glm::normalize(Perp(d)) * (pointDown ? -1.0f : 1.0f);
        const glm::vec2 along = glm::normalize(d);
        for (int k = 0; k < count; ++k) {
            const float t = (static_cast<float>(k) + 0.5f) / count;
            const glm::vec2 base = a + d * t;
            // The sizes vary from 0.7 to 1.2 of the given one, and shrink by up to 40% towards b.
            const float s = size * (0.7f + 0.5f * Random()) * (1.0f - 0.4f * t);
            pts_.clear();
            pts_.push_back(base - along * s * 0.45f);
            pts_.push_back(base + normal * s * 1.5f);
            pts_.push_back(base + along * s * 0.45f);
            Fill(Layer::Fish, pts_, ivory);
            Stroke(Layer::Fish, pts_, true, OutlineWidth() * 0.5f, WithAlpha(Darker(ivory, 0.5f), 0.8f));
        }
    };
    if (mouthCorner_ >= 0) {
        const glm::vec2 front = body_[static_cast<std::size_t>(mouthFront_)];
        const glm::vec2 corner = body_[static_cast<std::size_t>(mouthCorner_)];
        const glm::vec2 jaw = body_[static_cast<std::size_t>(mouthJaw_)];
        // A mouth of 0.3 gives 6 teeth of size 0.036. The second row has one fewer, so its teeth
        // fall between those of the first.
        const int n = ToInt(r_->mouth * 22.0f, 3, 9);
        const float size = std::clamp(r_->mouth * 0.12f, 0.018f, 0.05f);
        // Upper teeth hang from the upper jaw into the gape; lower ones stand up from the chin.
        row(front - glm::vec2(0.005f, 0.0f), corner, size, true, n);
        row(corner, jaw, size, true, n - 1);
        return;
    }
    const float jaw = ClosedJawLength();
    // With the mouth closed, both rows share the line that DrawMouthLine draws, run in opposite
    // directions; change its end points in both places.
    const glm::vec2 s{NoseX() - 0.01f, Centre(1.0f) - 0.01f};
    const glm::vec2 e = s + glm::vec2(-jaw, -0.15f * jaw);
    const float size = std::clamp(jaw * 0.09f, 0.02f, 0.05f);
    row(s, e, size, true, 8);
    row(e, s, size * 0.8f, true, 7);
}

void FishPainter::DrawPectoral() {
    if (r_->pectoral == PectoralKind::None || r_->body == BodyKind::Ray) return;
    // Behind the eye and a little below the middle line, further back for a larger eye, but not
    // behind u = 0.25.
    const float u = std::max(0.25f, r_->eyeU - 0.24f - r_->eye);
    const glm::vec2 root{X(u), Centre(u) - 0.2f * HalfBottom(u)};
    const float size = r_->pectoralSize;
    Reseed(6);
    pts_.clear();
    switch (r_->pectoral) {
        case PectoralKind::Small:
            Leaf(pts_, root, root + glm::vec2(-size, -size * 0.45f), size * 0.5f, 0.55f);
            break;
        case PectoralKind::Long:
            Leaf(pts_, root, root + glm::vec2(-size * 1.1f, -size * 0.3f), size * 0.32f, 0.45f);
            break;
        case PectoralKind::Lobed:
            Leaf(pts_, root, root + glm::vec2(-size * 0.85f, -size * 0.6f), size * 0.5f, 0.6f);
            break;
        case PectoralKind::Shark:
            Leaf(pts_, root + glm::vec2(0.04f, 0.0f), root + glm::vec2(-size * 0.55f, -size), size * 0.6f,
                 0.25f);
            break;
        case PectoralKind::Lion: {
            for (int k = 0; k < 8; ++k) {
                // Eight separate blades fan out from 189 to 243 degrees, back and down. Each is
                // filled and outlined here, so the shared finish after the switch is skipped.
                const float a = kPi * (1.05f + 0.3f * static_cast<float>(k) / 7.0f);
                const glm::vec2 tip =
                    root + glm::vec2(std::cos(a), std::sin(a)) * size * (0.8f + 0.25f * Random());
                std::vector<glm::vec2> blade;
                Leaf(blade, root, tip, size * 0.16f, 0.5f);
                Fill(Layer::Fish, blade, WithAlpha(Lighter(r_->fin, 0.55f), 0.6f));
                Stroke(Layer::Fish, blade, true, OutlineWidth() * 0.7f, WithAlpha(r_->fin, 0.9f));
            }
            return;
        }
        case PectoralKind::None:
            return;
    }
    const std::vector<glm::vec2> blade = pts_;
    // Leaf adds nothing when the fin has no length, so there is nothing to draw and no tip to look
    // up.
    if (blade.size() < 8) return;
    const glm::vec2 tip = blade[blade.size() / 2];
    Fill(Layer::Fish, blade,
         Linear(root, WithAlpha(r_->fin, 0.92f * r_->fin.a), tip,
                WithAlpha(Lighter(r_->fin, 0.35f), 0.8f * r_->fin.a)));
    if (level_ >= 2)
        for (int k = 1; k <= 3; ++k) {
            // Of the 40 points these are 15, 20 and 25: the tip and one on either side of it.
            const glm::vec2 end = blade[blade.size() * static_cast<std::size_t>(k) / 8 + blade.size() / 4];
            Line(Layer::Fish, root, root + (end - root) * 0.8f, OutlineWidth() * 0.5f,
                 WithAlpha(Darker(r_->fin, 0.6f), 0.5f));
        }
    Stroke(Layer::Fish, blade, true, OutlineWidth() * 0.9f, OutlineColour());
}

void FishPainter::DrawEyes() {
    if (r_->body == BodyKind::Ray) {
        // The eyes sit on both sides of the axis, closer together on a narrow ray.
        const float y = std::min(0.16f, 0.3f * r_->top);
        DrawEye(Layer::Fish, {0.78f, y}, r_->eye);
        DrawEye(Layer::Fish, {0.78f, -y}, r_->eye);
        return;
    }
    const glm::vec2 at{X(r_->eyeU), Centre(r_->eyeU) + r_->eyeY * HalfTop(r_->eyeU)};
    if (r_->twinEyes) {
        // Both eyes on one side, as on a flatfish: the first is raised, the second sits 2.3 radii
        // behind it and is slightly smaller.
        DrawEye(Layer::Fish, at + glm::vec2(0.0f, 0.35f * HalfTop(r_->eyeU)), r_->eye);
        DrawEye(Layer::Fish, at + glm::vec2(-2.3f * r_->eye, 0.05f * HalfTop(r_->eyeU)), r_->eye * 0.92f);
        return;
    }
    DrawEye(Layer::Fish, at, r_->eye);
}

// Stacks ellipses from back to front, all scaled by the radius, so the order of the calls matters.
// Pupil and highlight are shifted towards +x, which makes the fish look ahead. The layer is a
// parameter because DrawShield paints the eye again on the plate.
void FishPainter::DrawEye(Layer layer, glm::vec2 at, float radius) {
    const Color rim = OutlineColour();
    switch (r_->eyeKind) {
        case EyeKind::Plain:
            Ellipse(layer, at, glm::vec2(radius * 1.15f), rim);
            Ellipse(layer, at, glm::vec2(radius),
                    Linear(at + glm::vec2(0, radius), Color(1, 1, 1, 1), at - glm::vec2(0, radius),
                           Color(0.84f, 0.87f, 0.9f, 1.0f)));
            Ellipse(layer, at + glm::vec2(radius * 0.12f, 0.0f), glm::vec2(radius * 0.7f),
                    Radial(at, radius * 0.7f, Lighter(r_->iris, 0.35f), r_->iris));
            Ellipse(layer, at + glm::vec2(radius * 0.16f, 0.0f), glm::vec2(radius * 0.4f), Color(0, 0, 0, 1));
            Ellipse(layer, at + glm::vec2(radius * 0.34f, radius * 0.3f), glm::vec2(radius * 0.2f),
                    Color(1, 1, 1, 0.95f));
            break;
        case EyeKind::Hollow:
            Ellipse(layer, at, glm::vec2(radius * 1.2f), rim);
            Ellipse(layer, at, glm::vec2(radius), Color(0.86f, 0.88f, 0.84f, 1.0f));
            Ellipse(layer, at, glm::vec2(radius * 0.78f), Color(0.03f, 0.02f, 0.04f, 1.0f));
            Ellipse(layer, at, glm::vec2(radius * 0.5f),
                    Radial(at, radius * 0.5f, WithAlpha(r_->iris, 0.0f), WithAlpha(r_->iris, 0.7f)));
            Ellipse(layer, at + glm::vec2(radius * 0.1f, 0.0f), glm::vec2(radius * 0.14f), r_->iris);
            break;
        case EyeKind::Glow:
            Ellipse(layer, at, glm::vec2(radius * 2.0f),
                    Radial(at, radius * 2.0f, WithAlpha(r_->iris, 0.5f), WithAlpha(r_->iris, 0.0f)));
            Ellipse(layer, at, glm::vec2(radius * 1.12f), rim);
            Ellipse(layer, at, glm::vec2(radius), Radial(at, radius, Lighter(r_->iris, 0.75f), r_->iris));
            Ellipse(layer, at + glm::vec2(radius * 0.1f, 0.0f), {radius * 0.2f, radius * 0.62f},
                    Color(0.02f, 0.02f, 0.04f, 1.0f));
            Ellipse(layer, at + glm::vec2(radius * 0.38f, radius * 0.36f), glm::vec2(radius * 0.18f),
                    Color(1, 1, 1, 0.9f));
            break;
    }
}

void FishPainter::DrawMouthLine() {
    // An open mouth already shows as the notch in the outline.
    if (r_->mouth > 0.0f && mouthCorner_ >= 0) return;
    if (r_->body == BodyKind::Ray || r_->teeth) {
        if (r_->teeth && r_->body != BodyKind::Ray) {
            const glm::vec2 s{NoseX() - 0.01f, Centre(1.0f) - 0.01f};
            const float jaw = ClosedJawLength();
            Line(Layer::Fish, s, s + glm::vec2(-jaw, -0.15f * jaw), OutlineWidth() * 1.2f, OutlineColour());
        }
        return;
    }
    const glm::vec2 s{NoseX() - 0.006f, Centre(1.0f) - 0.012f};
    // A short line that grows with the eye; its end turns up slightly.
    const float len = 0.05f + 0.25f * r_->eye;
    pts_.clear();
    pts_.push_back(s);
    Cubic(pts_, s, s + glm::vec2(-len * 0.4f, -0.01f), s + glm::vec2(-len * 0.8f, -0.012f),
          s + glm::vec2(-len, 0.004f));
    Stroke(Layer::Fish, pts_, false, OutlineWidth() * 0.9f, OutlineColour());
}

void FishPainter::DrawLureAndBarbel() {
    // The lamps take the glow's colour at full strength, or the iris colour when the species has
    // no glow.
    const Color light = r_->glow.a > 0.0f ? WithAlpha(r_->glow, 1.0f) : r_->iris;
    auto bulb = [&](glm::vec2 c, float rad) {
        Ellipse(Layer::Fish, c, glm::vec2(rad * 3.0f),
                Radial(c, rad * 3.0f, WithAlpha(light, 0.6f), WithAlpha(light, 0.0f)));
        Ellipse(Layer::Fish, c, glm::vec2(rad), Radial(c, rad, Color(1, 1, 0.95f, 1), light));
    };
    if (r_->lure) {
        const glm::vec2 base = Top(0.8f) - glm::vec2(0.0f, 0.015f);
        // The rod rises from the brow and curves over to hang its lamp in front of the nose,
        // outside the body; the measuring pass makes room for it.
        const glm::vec2 end{NoseX() + 0.1f, base.y + 0.2f};
        pts_.clear();
        pts_.push_back(base);
        Cubic(pts_, base, base + glm::vec2(0.03f, 0.3f), end + glm::vec2(-0.05f, 0.2f), end);
        Stroke(Layer::Fish, pts_, false, OutlineWidth() * 2.2f, OutlineColour());
        Stroke(Layer::Fish, pts_, false, OutlineWidth() * 1.1f, Lighter(r_->fin, 0.2f));
        bulb(end, 0.04f);
    }
    if (r_->tailLamp) bulb({-1.0f, 0.0f}, 0.035f);
    if (r_->barbel) {
        const glm::vec2 base = Bottom(0.92f) + glm::vec2(0.0f, 0.01f);
        const glm::vec2 end = base + glm::vec2(0.06f, -0.32f);
        pts_.clear();
        pts_.push_back(base);
        Cubic(pts_, base, base + glm::vec2(-0.02f, -0.15f), end + glm::vec2(-0.1f, 0.05f), end);
        Stroke(Layer::Fish, pts_, false, OutlineWidth() * 2.0f, OutlineColour());
        Stroke(Layer::Fish, pts_, false, OutlineWidth() * 0.9f, Lighter(r_->fin, 0.35f));
        bulb(end, 0.025f);
    }
}

void FishPainter::DrawShield() {
    if (r_->shield == ShieldKind::None || r_->body == BodyKind::Ray) return;
    // The plate covers the head from just behind the eye; an opaque one shows the eye through a
    // socket, so the face stays readable.
    const float backX = X(r_->eyeU) - r_->eye * 1.9f - 0.03f;
    // Back from x to a station, so that ShieldCollider can reuse it. With tailX = -0.6 and an eye
    // of 0.06 at u = 0.8, backX is 0.68 - 0.114 - 0.03 = 0.536, which gives 0.71. The clamp keeps
    // the plate on the head for any eye.
    shieldFrom_ = std::clamp((backX - r_->tailX) / (1.0f - r_->tailX), 0.55f, 0.9f);
    const float fromX = X(shieldFrom_);
    std::vector<glm::vec2> front;
    for (const glm::vec2& p : body_)
        if (p.x >= fromX) front.push_back(p);
    if (front.size() < 3) return;
    const float t = kShieldThickness;
    pts_.clear();
    for (std::size_t i = 0; i < front.size(); ++i) {
        // The direction at a point is taken from its two neighbours; the ends use themselves in
        // place of the missing one. Turned by Perp, it points outwards, and the plate's edge
        // follows the head at an even distance.
        const glm::vec2 a = front[i == 0 ? 0 : i - 1], b = front[std::min(i + 1, front.size() - 1)];
        const glm::vec2 d = b - a;
        const glm::vec2 n = glm::length(d) > 1e-6f ? glm::normalize(Perp(d)) : glm::vec2(1.0f, 0.0f);
        pts_.push_back(front[i] + n * t);
    }
    const glm::vec2 bottom = pts_.back(), top = pts_.front();
    const float h = top.y - bottom.y;
    // Closes the plate with a rear edge that bows towards the tail, from the bottom end back to
    // the top.
    Cubic(pts_, bottom, bottom + glm::vec2(-0.09f, 0.3f * h), top + glm::vec2(-0.09f, -0.3f * h), top);
    const std::vector<glm::vec2> plate = pts_;
    // The first front.size() points of the plate are its outer edge, and plate[i] belongs to
    // front[i]. The highlight and the bone's growth lines depend on that pairing.
    const std::vector<glm::vec2> lip(plate.begin(),
                                     plate.begin() + static_cast<std::ptrdiff_t>(front.size()));
    const Color c = r_->shieldColour;
    const float outline = OutlineWidth();
    switch (r_->shield) {
        case ShieldKind::Clear: {
            // Clear, but not faint: a player has to see the shell from across the sea before shooting.
            Fill(Layer::Shield, plate,
                 Linear(top, WithAlpha(Lighter(c, 0.5f), 0.8f), bottom, WithAlpha(c, 0.6f)));
            Stroke(Layer::Shield, plate, true, outline * 1.1f, WithAlpha(Lighter(c, 0.7f), 0.9f));
            // A highlight along the upper front, as light catches a curved shell.
            pts_.clear();
            const std::size_t n = front.size();
            // The points run from the top over the nose to the bottom, so this range is the upper
            // part. Moving each 12% towards the nose's centre brings the highlight inside the
            // plate.
            for (std::size_t i = n / 10; i < n / 2; ++i) {
                const glm::vec2 p = plate[i];
                pts_.push_back(p + (glm::vec2(NoseX(), Centre(1.0f)) - p) * 0.12f);
            }
            Stroke(Layer::Shield, pts_, false, outline * 1.6f, Color(1, 1, 1, 0.75f));
            break;
        }
        case ShieldKind::Iron: {
            Fill(Layer::Shield, plate, Linear(top, Lighter(c, 0.35f), bottom, Darker(c, 0.55f)));
            Stroke(Layer::Shield, plate, true, outline * 1.2f, Darker(c, 0.3f));
            const float rx = fromX + 0.02f;
            for (int k = 0; k < 4; ++k) {
                const float y = bottom.y + h * (0.2f + 0.6f * static_cast<float>(k) / 3.0f);
                // The sine moves the two middle rivets forward by about 0.026, so the row is
                // gently curved.
                const glm::vec2 at{rx + 0.03f * std::sin(kPi * static_cast<float>(k) / 3.0f), y};
                const float rad = std::max(0.014f, 0.05f * h);
                Ellipse(Layer::Shield, at, glm::vec2(rad), Darker(c, 0.45f));
                Ellipse(Layer::Shield, at + glm::vec2(-rad * 0.25f, rad * 0.25f), glm::vec2(rad * 0.55f),
                        Lighter(c, 0.6f));
            }
            break;
        }
        case ShieldKind::Bone: {
            Fill(Layer::Shield, plate, Linear(top, Lighter(c, 0.3f), bottom, Darker(c, 0.75f)));
            for (int k = 1; k <= 2; ++k) {
                pts_.clear();
                for (std::size_t i = 0; i < front.size(); ++i)
                    pts_.push_back(front[i] + (plate[i] - front[i]) * (0.5f - 0.9f * static_cast<float>(k)));
                // Growth lines that follow the rim. The factor is -0.4 for the first and -1.3 for
                // the second, so they lie 0.024 and 0.078 inside the head's outline.
                Stroke(Layer::Shield, pts_, false, outline * 0.8f, WithAlpha(Darker(c, 0.55f), 0.7f));
            }
            Stroke(Layer::Shield, plate, true, outline * 1.2f, Darker(c, 0.45f));
            break;
        }
        case ShieldKind::None:
            break;
    }
    // Every kind wears a bold rim along its front: a light band between dark edges reads as a hard
    // edge on any water and at any size, where the plate's own colours alone were a faint arc.
    Stroke(Layer::Shield, lip, false, outline * 4.5f, Darker(c, 0.6f));
    // The light line is 2.4 outlines wide on a dark one of 4.5, so about one outline's width of
    // dark shows on each side.
    Stroke(Layer::Shield, lip, false, outline * 2.4f, Lighter(c, 0.75f));
    if (r_->shield != ShieldKind::Clear) {
        // The same position as the single eye in DrawEyes, so the socket lies exactly over the eye
        // it replaces.
        const glm::vec2 eye{X(r_->eyeU), Centre(r_->eyeU) + r_->eyeY * HalfTop(r_->eyeU)};
        Ellipse(Layer::Shield, eye, glm::vec2(r_->eye * 1.45f), Darker(c, 0.35f));
        DrawEye(Layer::Shield, eye, r_->eye);
    }
}

// ---------------------------------------------------------------------------------------------
// Colliders

ColliderShape FishPainter::BodyCollider() const {
    // The largest capsule or circle that lies on the painted body (95% of it, sampled from the
    // body's own coverage): it follows any outline, open mouths and wings included, without a
    // hand-tuned shape per species. The body's middle, the object's position, stays inside.
    const glm::vec2 size = bodyMax_ - bodyMin_;
    const float midX = 0.5f * (bodyMin_.x + bodyMax_.x);
    // Looks up whether a point in fish units is at least half covered in the mask. Points off the
    // picture are clamped to one pixel outside it.
    auto onBody = [&](glm::vec2 p) {
        const glm::vec2 px = Map(p);
        const int x = ToInt(std::floor(px.x), -1, mask_.width());
        const int y = ToInt(std::floor(px.y), -1, mask_.height());
        return (mask_.At(x, y) & 0xFFu) > 127u;  // outside the picture reads as transparent
    };

    // Tests a point against a capsule lying along x: the distance to the nearest point of its
    // middle line must not exceed the radius. With a square extent that line shrinks to a point
    // and the test is a circle's.
    auto inside = [](glm::vec2 d, glm::vec2 extent) {
        const float r = 0.5f * std::min(extent.x, extent.y);
        const float half = std::max(0.0f, 0.5f * extent.x - r);
        const float t = std::clamp(d.x, -half, half);
        return glm::length(d - glm::vec2(t, 0.0f)) <= r;
    };
    // Lays a grid of 13 by 13 points over the shape's box and counts those inside the shape; 95%
    // of them must be on the body. The small allowance lets the shape pass over a notch or a thin
    // edge.
    auto fits = [&](glm::vec2 c, glm::vec2 extent) {
        int in = 0, hit = 0;
        constexpr int kSteps = 12;
        for (int j = 0; j <= kSteps; ++j)
            for (int i = 0; i <= kSteps; ++i) {
                const glm::vec2 d = extent * (glm::vec2(i, j) / static_cast<float>(kSteps) - 0.5f);
                if (!inside(d, extent)) continue;
                ++in;
                hit += onBody(c + d) ? 1 : 0;
            }
        return in > 0 && static_cast<float>(hit) >= 0.95f * static_cast<float>(in);
    };
    float bestArea = 0.0f;
    // Used if no candidate fits: a small circle in the body's middle, a tenth of its height wide.
    glm::vec2 bestCentre{midX, centre_.y}, bestExtent{0.1f * size.y};
    for (int iw = 0; iw <= 17; ++iw)
        for (int ih = 0; ih <= 17; ++ih)
            for (int shift = -2; shift <= 2; ++shift) {
                // Widths and heights go from 100% to 32% in steps of 4%, each tried at five places
                // up to 8% of the length from the middle: 1620 candidates.
                const float fw = 1.0f - 0.04f * static_cast<float>(iw);
                const float fh = 1.0f - 0.04f * static_cast<float>(ih);
                // A circle when the extent is square, else a capsule along x.
                glm::vec2 extent{size.x * fw, size.y * fh};
                // Only shapes at least as wide as they are high are tried.
                if (extent.y > extent.x) continue;
                const float r = 0.5f * extent.y;
                const float area = (extent.x - extent.y) * extent.y + kPi * r * r;
                const glm::vec2 c{midX + 0.04f * static_cast<float>(shift) * size.x, centre_.y};
                // The cheap tests come first: a candidate that isn't larger than the best so far
                // never reaches fits and its mask lookups. The middle test asks for the object's
                // own position to lie inside.
                if (area <= bestArea || !inside(glm::vec2(0.0f, centre_.y) - c, extent) || !fits(c, extent))
                    continue;
                bestArea = area;
                bestCentre = c;
                bestExtent = extent;
            }
    ColliderShape shape;
    shape.centre = ToLocal(bestCentre);
    // size is the full extent in world units, round ends included; the radius is half the height.
    shape.size = bestExtent * unitWorld_;
    shape.radius = 0.5f * shape.size.y;
    shape.horizontal = true;
    shape.kind =
        bestExtent.x - bestExtent.y < 0.02f * bestExtent.x ? ColliderShape::Circle : ColliderShape::Capsule;
    // An extent within 2% of square counts as a circle, and its size is made exactly square to
    // agree with the radius.
    if (shape.kind == ColliderShape::Circle) shape.size = glm::vec2(2.0f * shape.radius);
    return shape;
}

ColliderShape FishPainter::ShieldCollider() const {
    // Upright, across the front of the head, reaching past the nose by the plate's thickness.
    ColliderShape shape;
    // shieldFrom_ is set by DrawShield, so the collider starts at the same station as the painted
    // plate.
    const glm::vec2 top = Top(shieldFrom_), bottom = Bottom(shieldFrom_);
    // About a third of the covered head, at least 0.12, plus the plate's thickness. A head part of
    // 0.46 gives 0.161 + 0.06 = 0.221.
    const float w = std::max(0.12f, 0.35f * (NoseX() - X(shieldFrom_))) + kShieldThickness;
    const float h = (top.y - bottom.y) * 0.95f;
    // Half a width behind the plate's front, so the collider's front edge meets it exactly.
    const glm::vec2 centre{NoseX() + kShieldThickness - 0.5f * w, 0.5f * (top.y + bottom.y)};
    shape.centre = ToLocal(centre);
    // An upright capsule needs to be higher than it is wide; on a flat head a circle of the same
    // width takes its place.
    if (h > w) {
        shape.kind = ColliderShape::Capsule;
        shape.size = glm::vec2(w, h) * unitWorld_;
        shape.radius = 0.5f * w * unitWorld_;
        shape.horizontal = false;
    } else {
        shape.kind = ColliderShape::Circle;
        shape.radius = 0.5f * w * unitWorld_;
        shape.size = glm::vec2(w * unitWorld_);
    }
    return shape;
}

}  // namespace scenes::art
