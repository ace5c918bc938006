#pragma once
// The fisher on the boat and the winch the rope runs from, drawn at start. The character is drawn
// in parts so the animation can pose the arms: a body (legs, torso, head with a cap) and two arms
// that turn about the shoulder. The character faces left, towards the side the harpoon goes over.

#include <glm/glm.hpp>

#include "engine/render/Picture.h"

namespace scenes::art {

struct CharacterArt {
    engine::render::Picture body;      ///< pivot at the feet
    engine::render::Picture frontArm;  ///< pivot at the shoulder; hangs straight down at rotation 0
    engine::render::Picture backArm;   ///< the far arm, a shade darker
    engine::render::Picture winch;     ///< a drum on a post, pivot at the post's foot

    // Sizes in world units.
    glm::vec2 bodySize{0.9f, 1.6f};
    glm::vec2 armSize{0.22f, 0.66f};
    glm::vec2 winchSize{0.6f, 0.7f};
    /// The shoulder's place above the feet, world units (where the arms' pivots go).
    glm::vec2 shoulder{-0.02f, 1.12f};
    /// The winch drum's centre above the post's foot, world units (where the rope starts).
    glm::vec2 drum{0.0f, 0.5f};
};

CharacterArt MakeCharacterArt();

}  // namespace scenes::art
