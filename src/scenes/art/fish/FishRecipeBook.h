#pragma once
// The 45 species' recipes, by species number, and where each number sits in the levels
// (14, 12, 9, 5, 4 and 1 species for levels 1 to 6, as in the catalogue).
//
// The recipes live in assets/FishRecipes.json, one entry per species with every field of
// FishRecipe named, so a designer tunes a fish without a rebuild. The book is read once when the
// scene is built. A damaged file never stops the game: a fault that spoils the whole file
// (unreadable, not JSON, not exactly 45 entries) draws every species plain; a fault inside one
// entry (a missing or ill-typed field, a value out of range) draws only that species plain, since
// its neighbours are still trustworthy. Either way one error line names the file and the fault.

#include <array>
#include <string>

#include "game/core/FishData.h"
#include "scenes/art/fish/FishRecipe.h"

namespace engine {
class Log;
}

namespace scenes::art {

inline constexpr int kSpeciesCount = FishData::kSpeciesCount;
inline constexpr int kLevelCount = FishData::kMaxLevel;
/// The book's file name inside the asset folder.
inline constexpr const char* kFishRecipeFile = "FishRecipes.json";

/// Level 1..6 of a species number 0..44; 0 for any other number.
int SpeciesLevel(int speciesNumber);

/// The species' identifier, "FISH_LV<level>_<nnn>" with nnn its 1-based place in the level; empty
/// for a number outside 0..44.
std::string SpeciesIdentifier(int speciesNumber);

/// What a species without a usable entry is drawn from: a plain body with a forked tail in its
/// level's colour and at its level's typical length, no fins, pattern or shield. `level` is
/// clamped to 1..6.
FishRecipe FallbackRecipe(int level);

class FishRecipeBook {
public:
    /// Every species drawn from its fallback recipe.
    FishRecipeBook();

    /// Reads the book at `path`. Never fails: each fault gets one error line in `log` naming the
    /// file and the fault, and the species it spoils fall back (see the top of this file).
    static FishRecipeBook Load(const std::string& path, engine::Log& log);
    /// Load() of `assetDir`/FishRecipes.json.
    static FishRecipeBook LoadFromAssets(const std::string& assetDir, engine::Log& log);

    /// The recipe of a species number 0..44. Any other number gets a plain grey placeholder fish,
    /// so a caller's bad index draws something visible rather than reading past the table.
    const FishRecipe& Recipe(int speciesNumber) const;
    /// True when the species is drawn from FallbackRecipe (and for a number outside 0..44).
    bool IsFallback(int speciesNumber) const;

private:
    std::array<FishRecipe, kSpeciesCount> recipes_;
    std::array<bool, kSpeciesCount> fallback_;
};

}  // namespace scenes::art
