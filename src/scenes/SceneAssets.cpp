#include "scenes/SceneAssets.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "scenes/art/screens/BoatModelArt.h"

namespace scenes {

ScreensPictureStore* AddScreensPictures(engine::Scene& scene) {
    auto* owner = scene.CreateObject("ScreensPictures")->AddComponent<ScreensPictureStore>();
    owner->pictures = art::MakeScreensPictures();
    owner->boats = std::make_shared<std::vector<engine::render::Picture>>();
    for (int i = 0; i < art::kBoatModelCount; ++i) owner->boats->push_back(art::MakeBoatModel(i));
    return owner;
}

}  // namespace scenes
