#pragma once
// The pictures of the game screens that go with the catch: the catch panel's buttons, the target
// badge, the target-clear panel's stars and rays, and the money pop-up's coin pile. Drawn once
// when the scene is built; panels and the coin come from the scene's own pictures (SceneArt.h).

#include <memory>

#include "engine/render/Picture.h"

namespace scenes::art {

struct ScreensPictures {
    engine::render::Picture star;      ///< a gold five-point star: one level of the target
    engine::render::Picture starSlot;  ///< the dim star a level the target lacks leaves behind
    engine::render::Picture rays;      ///< soft rays behind the cleared target's picture
    engine::render::Picture coinPile;  ///< three stacked coins: the sell button and the money pop-up
    engine::render::Picture hook;      ///< a hook with a bait on it: the bait button
    engine::render::Picture bullseye;  ///< the target badge's mark
};

/// Draws every picture (a few milliseconds, once per scene).
std::unique_ptr<ScreensPictures> MakeScreensPictures();

}  // namespace scenes::art
