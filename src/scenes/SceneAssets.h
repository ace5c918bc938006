#pragma once
// Owns what the scene's components point at: pictures, sound clips and the fish catalogue. It sits
// on the scene's root object, so everything it holds lives exactly as long as the scene.

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "game/core/FishData.h"
#include "scenes/SoundBank.h"
#include "scenes/art/SceneArt.h"
#include "scenes/art/screens/ScreensArt.h"

namespace scenes {

class SceneAssets : public engine::Cloneable<SceneAssets> {
public:
    std::shared_ptr<art::ScenePictures> pictures;  // shared only so that a clone of the root stays valid
    std::shared_ptr<SoundBank> sounds;
    std::shared_ptr<FishData> catalogue;
    const char* TypeName() const override { return "SceneAssets"; }
};

/// Owns the pictures of the catch, target and money screens and of the boat models for as long as
/// the scene lives (images and sprites point into them).
class ScreensPictureStore : public engine::Cloneable<ScreensPictureStore> {
public:
    std::shared_ptr<art::ScreensPictures> pictures;
    std::shared_ptr<std::vector<engine::render::Picture>> boats;  ///< by boat index
    const char* TypeName() const override { return "ScreensPictureStore"; }
};

/// Draws the screens' and the boats' pictures onto a new object "ScreensPictures" of `scene`, or
/// hands it those already drawn.
ScreensPictureStore* AddScreensPictures(
    engine::Scene& scene, std::shared_ptr<art::ScreensPictures> drawn = nullptr,
    std::shared_ptr<std::vector<engine::render::Picture>> boats = nullptr);
/// The boat models' pictures, by boat index.
std::shared_ptr<std::vector<engine::render::Picture>> MakeBoatModels();

}  // namespace scenes
