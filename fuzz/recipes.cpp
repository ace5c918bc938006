// The fish kinds' recipes (assets/FishRecipes.json): never fails; a fault falls back per fish kind,
// and every kind still has a recipe to draw.

#include "FuzzSupport.h"
#include "scenes/art/fish/FishRecipeBook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& e = fuzz::SharedEngine();
    e.log.Clear();
    const std::string path = fuzz::WriteScratch("FishRecipes.json", fuzz::AsText(data, size));
    const scenes::art::FishRecipeBook book = scenes::art::FishRecipeBook::Load(path, e.log);
    for (int n = -1; n <= 45; ++n) (void)book.Recipe(n);
    return 0;
}
