#pragma once
// The five harpoon models: a recipe of a few numbers per tier, drawn at start. Each tier is visibly
// better than the last: the shaft goes from wood through steel and brass to crystal, the head grows
// more barbs, and every holding point shows as a peg across the shaft, so a larger bag reads at a
// glance.

#include <glm/glm.hpp>
#include <span>

#include "engine/render/Color.h"
#include "engine/render/Picture.h"

namespace scenes::art {

/// What tells one harpoon tier from another.
struct HarpoonLook {
    const char* name;
    float length;      ///< world units from the rope eye (the object's origin) to the tip
    float shaftWidth;  ///< world units
    engine::render::Color shaftLight, shaftDark;  ///< the shaft's shading across its width
    engine::render::Color head, headShine;        ///< the head's metal
    engine::render::Color grip;                   ///< the cord wrapped near the eye
    engine::render::Color peg;                    ///< the holding pegs
    int barbPairs;                                ///< 1..3 pairs of barbs behind the point
    bool glow;                                    ///< a soft light around the head (the last tier)
};

/// The look of tier `tier` (0..4; other values give the nearest tier).
HarpoonLook HarpoonLookOfTier(int tier);

/// A drawn harpoon.
struct HarpoonArt {
    /// Pointing down: the tip at the bottom edge, the rope eye at the top centre, which is the
    /// pivot (the harpoon object's origin).
    engine::render::Picture picture;
    /// The sprite's size in world units (its width spans the barbs).
    glm::vec2 worldSize{1.0f};
};

/// Draws `look` with a peg at every holding point; `pegYs` are the points' local y (world units,
/// negative, down from the eye along the shaft).
HarpoonArt MakeHarpoonArt(const HarpoonLook& look, std::span<const float> pegYs);

}  // namespace scenes::art
