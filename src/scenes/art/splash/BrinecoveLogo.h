#pragma once
// The studio's emblem for the splash: a round badge holding a curling wave under a low sun, in the
// game's sea colours. The wordmark "Brinecove" is set under it as text by the splash screen.

#include "engine/render/Picture.h"

namespace scenes::art {

/// Side of the emblem picture in pixels.
inline constexpr int kLogoSide = 512;

/// Draws the emblem (a few milliseconds).
engine::render::Picture MakeBrinecoveLogo();

}  // namespace scenes::art
