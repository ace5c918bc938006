#pragma once
// The 45 species as the player sees them: each species' picture, the collider shapes that fit it,
// the shell or plate some deep species wear over the head, and the fish book's black silhouette.
// Everything is drawn at start from the recipe book (assets/FishRecipes.json).
//
// Local units: world units at scale 1, measured from the picture's centre (its default pivot,
// where the fish object's position sits), x towards the nose, y up.

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Picture.h"

namespace scenes::art {
class FishRecipeBook;
}

namespace scenes::art {

/// A trigger shape in local units. Every field is filled whatever the kind, so a caller can read
/// the one its collider type takes.
struct ColliderShape {
    enum Kind { Circle, Box, Capsule };
    Kind kind = Circle;
    glm::vec2 centre{0.0f};  ///< local units
    glm::vec2 size{0.0f};    ///< full extent (width, height); a circle's is its diameter twice
    float radius = 0.0f;     ///< a circle's radius; a capsule's cap radius (half its smaller side)
    bool horizontal = true;  ///< a capsule lying along x (caps at the nose and the tail end)
};

/// One species, as drawn. The fish faces +x and stands upright; a fish swimming left is mirrored
/// by its object's scale, and its colliders with it.
struct SpeciesArt {
    engine::render::Picture picture;  ///< "FISH_LV<l>_<nnn>"; transparent border of at least 2 px
    glm::vec2 worldSize{1.0f};        ///< the sprite's size in world units; deeper levels are larger
    ColliderShape body;               ///< covers the body, not the fins' tips; holds the centre (0, 0)
    bool hasShield = false;           ///< only species of levels 3 to 6 carry one
    ColliderShape shield;             ///< in front of the head: its front edge is ahead of the body's
    /// The shell or plate: same pixel size and pivot as `picture`, so it is drawn with the same
    /// `worldSize` at the fish's own position, over the fish. Empty (0 x 0) without a shield.
    engine::render::Picture shieldPicture;
    /// `shieldPicture`'s shape in white (same size and pivot): lit over the plate when a harpoon
    /// glances off it. Empty without a shield.
    engine::render::Picture shieldFlash;
};

/// Draws all 45 species, in species-number order (0..13 level 1, 14..25 level 2, 26..34 level 3,
/// 35..39 level 4, 40..43 level 5, 44 level 6). Deterministic; takes some tens of milliseconds in a
/// release build, so it is done once when the scene is built.
std::vector<SpeciesArt> MakeSpeciesArt(const FishRecipeBook& recipes);

/// The fish book's entry for a species not yet caught: `art.picture` in black, keeping its alpha
/// (so the soft edge stays soft). Named after the picture with "_silhouette".
engine::render::Picture MakeFishSilhouette(const SpeciesArt& art);

}  // namespace scenes::art
