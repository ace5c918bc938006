#pragma once
// Builds the splash scene, the one the game starts in: the overlay with the studio's logo and the
// object that loads the game scene in the background. The game scene is registered with the
// engine under "Game" so the transfer can name it.

#include "scenes/GameScene.h"

namespace scenes {

/// Makes the splash the active scene of `engine` (replacing any) and wakes it. The game scene
/// loads from its first frame and is switched in at the end of the logo sequence (BrinecoveSplash.h).
void BuildSplashScene(engine::Engine& engine, const SceneOptions& options);

}  // namespace scenes
