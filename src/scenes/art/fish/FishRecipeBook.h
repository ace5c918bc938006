#pragma once
// The 45 species' recipes, by species number, and where each number sits in the levels
// (14, 12, 9, 5, 4 and 1 species for levels 1 to 6, as in the catalogue).

#include <string>

#include "game/core/FishData.h"
#include "scenes/art/fish/FishRecipe.h"

namespace scenes::art {

inline constexpr int kSpeciesCount = FishData::kSpeciesCount;
inline constexpr int kLevelCount = FishData::kMaxLevel;

/// Level 1..6 of a species number 0..44; 0 for any other number.
int SpeciesLevel(int speciesNumber);

/// The species' identifier, "FISH_LV<level>_<nnn>" with nnn its 1-based place in the level; empty
/// for a number outside 0..44.
std::string SpeciesIdentifier(int speciesNumber);

/// The recipe of a species number 0..44. Any other number gets a plain grey placeholder fish,
/// so a caller's bad index draws something visible rather than reading past the table.
const FishRecipe& SpeciesRecipe(int speciesNumber);

}  // namespace scenes::art
