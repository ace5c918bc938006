#pragma once
// The pictures of the shot's controls and effects, drawn at start: the aiming pad (a sideways track,
// its knob and the cancel mark), the retrieve button, the hint that shows where to aim from, the
// upgrade prompt, the guide line's dashes and the bubble trail a fired harpoon leaves.

#include "engine/render/Picture.h"

namespace scenes::art {

struct ShotUiArt {
    engine::render::Picture padBase;     ///< the knob's track with arrows at both ends
    engine::render::Picture knob;        ///< round, with a harpoon point on it
    engine::render::Picture cancelMark;  ///< a ring with a cross
    engine::render::Picture reelButton;  ///< the retrieve button: a reel with a winding arrow
    engine::render::Picture aimHint;     ///< a soft ring with a downward point
    engine::render::Picture bubble;      ///< the upgrade prompt's speech bubble (nine-sliced)
    engine::render::Picture button;      ///< a green rounded button (nine-sliced)
    engine::render::Picture guideDash;   ///< the guide line: chevrons along x, one picture per tiling
    engine::render::Picture shotTrail;   ///< bubbles behind a fired harpoon, pivot at the top
};

ShotUiArt MakeShotUiArt();

}  // namespace scenes::art
