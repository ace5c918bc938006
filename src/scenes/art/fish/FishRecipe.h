#pragma once
// A species as a handful of numbers: the body's outline, its tail and fins, two body colours, a
// pattern or two, the eye and a few oddities. FishPainter turns one into pictures; the 45 of the
// game are in assets/FishRecipes.json (read by FishRecipeBook), where a designer tunes them.
//
// Fish units: the fish lies along x from the tail tip at -1 to the nose at +1 (a bill may reach
// further); y is up, the body's mid line at 0. Stations along the body, written u, run from 0 at the
// tail root to 1 at the nose.

#include "engine/render/Color.h"

namespace scenes::art {

/// Side-on fish, or a ray seen from above (wings spread along y).
enum class BodyKind { Profile, Ray };

enum class TailKind {
    None,      ///< the body itself tapers to the tip (eels)
    Forked,    ///< two lobes with a notch between
    Lunate,    ///< a thin crescent (tuna, swordfish)
    Rounded,   ///< a fan
    Truncate,  ///< squared off
    Shark,     ///< a long upper lobe over a short lower one
    Lobed,     ///< three lobes with a small one in the middle (coelacanth)
    Whip,      ///< a long thin lash (rays, gulpers)
    Veil,      ///< long and flowing, with a wavy trailing edge
};

enum class FinKind {
    None,
    Triangle,  ///< rises quickly, slopes back
    Rounded,   ///< a low arch
    Spiny,     ///< spines joined by a web, a saw-toothed edge
    Sail,      ///< tall and round
    Ribbon,    ///< low and even along much of the body
    Falcate,   ///< a tall swept-back sickle
    Crest,     ///< a wavy crest along the whole back with a tall plume at the head
    Lion,      ///< long separate banded spines with a faint web
    Veil,      ///< long, flowing, see-through
};

enum class PectoralKind { None, Small, Long, Lobed, Lion, Shark };

enum class PatternKind {
    None,
    Bands,      ///< upright bands across the body
    Stripe,     ///< one band along the body at a height `place` (-1 belly .. 1 back)
    Spots,      ///< round spots scattered over the body
    Mottle,     ///< many soft blotches of varied size
    TigerBars,  ///< wavy slanted bars on the upper body
    Scales,     ///< rows of scale arcs
    Lights,     ///< a row of glowing dots along the belly
    Marble,     ///< a network of wavy lines
    Saddles,    ///< dark blotches hanging from the back
    Stars,      ///< tiny bright specks
    Chevrons,   ///< forward-pointing V marks
    Fade,       ///< the colour over the rear of the body, fading towards the head
    EyeSpot,    ///< one ringed spot at station `place`
    Rim,        ///< a band of light just inside the outline (deep fish against a dark sea)
};

enum class EyeKind { Plain, Hollow, Glow };

/// Plate or shell over the head, in its own picture (the fish loses it when caught).
enum class ShieldKind { None, Clear, Iron, Bone };

struct FinRecipe {
    FinKind kind = FinKind::None;
    float from = 0.35f;   ///< station of the base's rear end
    float to = 0.65f;     ///< station of the base's front end
    float height = 0.2f;  ///< fish units
    float rake = 0.4f;    ///< how far back the outer edge sweeps, per unit of height
    int spines = 7;       ///< for spiny, lion and crest fins
};

struct PatternRecipe {
    PatternKind kind = PatternKind::None;
    engine::render::Color colour{0.0f};
    int count = 0;       ///< bands, spots, bars, lights…
    float size = 0.08f;  ///< fish units: band width, spot radius, stripe thickness (of the half height)
    float place = 0.0f;  ///< the stripe's height, or the eye spot's station
    float alpha = 1.0f;  ///< how strongly the pattern covers the body
};

struct FishRecipe {
    float length = 1.0f;  ///< world units, tail tip to nose
    BodyKind body = BodyKind::Profile;
    // The outline of a side-on body: two half heights over a profile that peaks at `peak`. A ray
    // uses `top` as its half span, `peak` as the x of its wing tips and `brow` for head lobes.
    float top = 0.22f;                                    ///< half height above the mid line at the peak
    float bottom = 0.2f;                                  ///< half height below the mid line at the peak
    float peak = 0.55f;                                   ///< station of the deepest point
    float nose = 2.0f;                                    ///< 1 a straight cone, 2 round, 3 and more blunt
    float taper = 1.6f;                                   ///< 1 a straight taper to the tail root, 2 round
    float tailRoot = 0.06f;                               ///< half height at the tail root
    float tailX = -0.55f;                                 ///< x of the tail root (-1: no separate tail)
    float snoutY = 0.0f;                                  ///< height of the nose tip above the mid line
    float brow = 0.0f;                                    ///< a bump on the forehead (a crown)
    engine::render::Color back{0.5f, 0.5f, 0.5f, 1.0f};   ///< upper colour of the gradient
    engine::render::Color belly{0.9f, 0.9f, 0.9f, 1.0f};  ///< lower colour of the gradient
    engine::render::Color fin{0.5f, 0.5f, 0.5f, 1.0f};    ///< fins and finlets; alpha below 1 shows through
    engine::render::Color outline{0.0f};                  ///< alpha 0: the back colour darkened
    TailKind tail = TailKind::Forked;
    float tailSpread = 0.3f;  ///< half height of the tail at its tips
    float fork = 0.35f;       ///< depth of the notch, as a share of the tail's length
    FinRecipe dorsal{};
    FinRecipe dorsal2{};
    FinRecipe anal{};
    PectoralKind pectoral = PectoralKind::Small;
    float pectoralSize = 0.16f;
    PatternRecipe pattern{};
    PatternRecipe pattern2{};
    PatternRecipe pattern3{};
    float eye = 0.06f;   ///< radius, fish units
    float eyeU = 0.86f;  ///< station of the eye
    float eyeY = 0.35f;  ///< height of the eye as a share of the upper half height there
    EyeKind eyeKind = EyeKind::Plain;
    engine::render::Color iris{0.10f, 0.12f, 0.18f, 1.0f};
    float mouth = 0.0f;  ///< depth of an open mouth; with a shield, or 0, the mouth is closed (and
                         ///< with `teeth` a closed jaw this long, default 0.3)
    bool teeth = false;
    float bill = 0.0f;      ///< length of a spear beyond the nose
    bool lure = false;      ///< a glowing lure on a stalk over the head
    bool barbel = false;    ///< a glowing thread from the chin
    bool tailLamp = false;  ///< a glowing tip at the end of the tail
    bool lateralLine = false;
    bool twinEyes = false;             ///< both eyes on the upper side (flatfish)
    int scutes = 0;                    ///< bony plates along the back
    int finlets = 0;                   ///< small finlets before the tail, above and below
    int gillSlits = 0;                 ///< shark's slits instead of a gill arc
    engine::render::Color glow{0.0f};  ///< alpha > 0: a faint halo of this colour
    ShieldKind shield = ShieldKind::None;
    engine::render::Color shieldColour{0.8f, 0.95f, 1.0f, 1.0f};
};

}  // namespace scenes::art
