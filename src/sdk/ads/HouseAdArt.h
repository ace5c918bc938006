#pragma once
// The house ads' pictures, painted from simple shapes: a square key art and a banner strip for each
// of the publisher's other games, and the close control's cross.

#include "engine/render/Picture.h"

namespace sdk::ads {

/// Key art of house game `game` (0..2; other values paint the first) into `out`, `side` pixels square.
void PaintHouseArt(int game, int side, engine::render::Picture& out);
/// The banner strip of `game`, `width` x `height` pixels.
void PaintHouseBanner(int game, int width, int height, engine::render::Picture& out);
/// A white cross on a dark disc, `side` pixels square.
void PaintCloseIcon(int side, engine::render::Picture& out);

}  // namespace sdk::ads
