#pragma once
// The five boat models the store offers, drawn from one hull recipe: each tier longer, better
// built and better equipped than the last (a wooden rowboat, a dinghy with an outboard, a cabin
// cruiser, a trawler with a mast, a two-deck yacht). Every boat faces +x; its picture's pivot is on
// the waterline at the middle of the hull, so the boat object sits at the surface (y = 0).
//
// All five are drawn at one scale with the same freeboard, so the deck is at the same height on
// every boat and the fisher and the harpoon stand right whichever boat is equipped.

#include <glm/glm.hpp>

#include "engine/render/Picture.h"

namespace scenes::art {

/// Boat models, index 0 (the starting boat) to 4.
inline constexpr int kBoatModelCount = 5;
/// Height of the deck above the waterline on every boat, world units: where the crew stands.
inline constexpr float kBoatDeckHeight = 0.6f;

/// The picture of boat `index` (0..4; any other index draws boat 0).
engine::render::Picture MakeBoatModel(int index);
/// Height of boat `index`'s deck above the waterline, world units: kBoatDeckHeight on every boat.
inline float BoatDeckHeight(int /*index*/) {
    return kBoatDeckHeight;
}
/// The sprite size of boat `index` in world units: the hull is 4.6 long on boat 0 and 0.6 longer
/// per tier; the picture adds a small margin around it.
glm::vec2 BoatModelSize(int index);

}  // namespace scenes::art
