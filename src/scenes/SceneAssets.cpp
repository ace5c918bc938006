/*
 * Puts the screens' and boats' pictures on a scene object that shares ownership of them, drawing
 * on the spot whichever set the caller left null.
 */
#include "scenes/SceneAssets.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "scenes/art/screens/BoatModelArt.h"

namespace scenes {

std::shared_ptr<std::vector<engine::render::Picture>> MakeBoatModels() {
    auto boats = std::make_shared<std::vector<engine::render::Picture>>();
    // Filled completely before anyone points at an element, since a later push_back could move the
    // pictures.
    for (int i = 0; i < art::kBoatModelCount; ++i) boats->push_back(art::MakeBoatModel(i));
    return boats;
}

ScreensPictureStore* AddScreensPictures(engine::Scene& scene, std::shared_ptr<art::ScreensPictures> drawn,
                                        std::shared_ptr<std::vector<engine::render::Picture>> boats) {
    auto* owner = scene.CreateObject("ScreensPictures")->AddComponent<ScreensPictureStore>();
    // Each set falls back separately: with screens passed and boats null, only the boats are drawn
    // here.
    owner->pictures =
        drawn ? std::move(drawn) : std::shared_ptr<art::ScreensPictures>(art::MakeScreensPictures());
    owner->boats = boats ? std::move(boats) : MakeBoatModels();
    return owner;
}

}  // namespace scenes
