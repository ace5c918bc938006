#include "scenes/art/fish/SpeciesArt.h"

#include "scenes/art/fish/FishPainter.h"
#include "scenes/art/fish/FishRecipeBook.h"

namespace scenes::art {

std::vector<SpeciesArt> MakeSpeciesArt(const FishRecipeBook& recipes) {
    std::vector<SpeciesArt> species;
    species.reserve(kSpeciesCount);
    FishPainter painter;  // one painter, so its scratch pictures are reused across species
    for (int i = 0; i < kSpeciesCount; ++i)
        species.push_back(painter.Make(recipes.Recipe(i), SpeciesLevel(i), SpeciesIdentifier(i),
                                       static_cast<unsigned>(i) + 1u));
    return species;
}

engine::render::Picture MakeFishSilhouette(const SpeciesArt& art) {
    engine::render::Picture silhouette = art.picture;  // a copy gets its own id
    silhouette.name = art.picture.name + "_silhouette";
    for (std::uint32_t& px : silhouette.mutablePixels()) px &= 0xFFu;  // keep alpha, zero the colour
    silhouette.MarkChanged();
    return silhouette;
}

}  // namespace scenes::art
