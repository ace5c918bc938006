#pragma once
// Owns what the scene's components point at: pictures, sound clips and the fish catalogue. It sits
// on the scene's root object, so everything it holds lives exactly as long as the scene.

#include <memory>

#include "engine/scene/Component.h"
#include "game/core/FishData.h"
#include "scenes/SoundBank.h"
#include "scenes/art/SceneArt.h"

namespace scenes {

class SceneAssets : public engine::Cloneable<SceneAssets> {
public:
    std::shared_ptr<art::ScenePictures> pictures;  // shared only so that a clone of the root stays valid
    std::shared_ptr<SoundBank> sounds;
    std::shared_ptr<FishData> catalogue;
    const char* TypeName() const override { return "SceneAssets"; }
};

}  // namespace scenes
