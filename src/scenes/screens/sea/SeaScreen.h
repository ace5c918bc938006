#pragma once
// The sea screen: the scenery behind the fish (sky, islands, water, light, seabed), and the pool with
// its two parents, a template per species (each a picture, a Fish, a kinematic body, a "FISH"
// trigger that fits the picture and, for some species, a "SHIELD" plate), the bait, particle and
// picture templates the pool copies, and the "SURFACE" trigger along y = 0. The pool itself is
// filled later, by the hub's start-up (OP.Initialized).
//
// Every value the sea is set up with and that the game's rules leave open is in SeaValues.h, each
// with its reason.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/core/FishData.h"
#include "scenes/art/fish/FishRecipeBook.h"
#include "scenes/art/fish/ParticleArt.h"
#include "scenes/art/fish/SpeciesArt.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class OP;

namespace scenes {

class UiBuilder;
namespace art {
struct ScenePictures;
}

/// The pictures of the sea: every species and the catch particles.
struct SeaArt {
    std::vector<art::SpeciesArt> species;  ///< by species number
    art::ParticleArt particles;
};
/// Draws the sea's pictures (tens of milliseconds in a release build).
std::shared_ptr<const SeaArt> MakeSeaArt(const art::FishRecipeBook& recipes);

/// Options for BuildSea. The defaults build the game's sea.
struct SeaOptions {
    /// Multiplies the fish copies of every species (OP::fishCopyMultiplier). 1 in the game; load
    /// tests raise it to fill the sea with more fish than the game ever shows.
    int fishCopyMultiplier = 1;
    /// Pictures to build with; null (the default) draws them. Tests and benchmarks that build many
    /// seas draw them once and share them; the scene keeps its own reference.
    std::shared_ptr<const SeaArt> art;
    /// Where the fish recipe book (FishRecipes.json) is read from when `art` is null.
    std::string assetDir;
};

/// What BuildSea made. Every pointer lives as long as the scene.
struct Sea {
    OP* pool = nullptr;                           ///< on the object "OP"; set GameManager::Op to it
    engine::GameObject* opParents = nullptr;      ///< parent of idle pooled objects
    engine::GameObject* fishParents = nullptr;    ///< parent of handed-out ones
    engine::GameObject* surface = nullptr;        ///< the "SURFACE" trigger
    const art::ParticleArt* particles = nullptr;  ///< the effects' pictures; owned by the scene
    /// The species templates by species number (inactive; Fish_lv1_001 ... Fish_lv6_001).
    std::array<engine::GameObject*, FishData::kSpeciesCount> fishTemplates{};
    /// The species pictures and shapes by species number (the catch panel's and the fish book's
    /// pictures come from here too); owned by the scene.
    const std::vector<art::SpeciesArt>* species = nullptr;
};

/// The scenery behind the fish, under one object "World": it only draws. The sky and the far
/// scenery above the surface are BuildSky's (screens/sky).
void BuildSeaBackdrop(UiBuilder& b, const art::ScenePictures& pictures);

/// Marks each level's depth band with its level badge (`badges[level - 1]`, which must outlive the
/// scene), just under the band's top at the left of the view. The markers ride on `boat`, so they
/// stay in view as it drives; the sea's stripes alone told the levels apart only by shade.
void BuildDepthMarkers(UiBuilder& b, engine::GameObject* boat,
                       const std::array<engine::render::Picture, 6>& badges);

/// Builds the sea into `scene`, which must be building (Scene::BeginBuilding) so that no hook runs
/// before the hub wires the pool. `catalogue` must hold a row per species; with any other count
/// the fish templates are still made (an error line says the catalogue is short).
Sea BuildSea(engine::Scene& scene, const FishData& catalogue, const SeaOptions& options = {});

/// Gives each of the sea's bait templates its behaviour, wired to the parts BuildSea made for it.
/// Must run before the pool copies the templates (the hub's start-up); a missing template or part
/// is logged.
void AddBaitBehaviour(engine::Scene& scene, const Sea& sea);

}  // namespace scenes
