#pragma once
// The pictures above the sea: three skies (day, twilight, night) and the far scenery (a coast,
// islands and a cloud bank as strips that repeat side by side, a cloud, a bird, a far ship). Drawn
// once at start from the values in screens/sky/SkyValues.h.

#include <memory>

#include "engine/render/Picture.h"

namespace scenes::art {

struct SkyPictures {
    engine::render::Picture day;        ///< a high sun, pale at the horizon
    engine::render::Picture twilight;   ///< a low sun and warm bands (dusk and dawn)
    engine::render::Picture night;      ///< stars and a moon on deep blue
    engine::render::Picture coast;      ///< a strip: its left and right edges meet
    engine::render::Picture islands;    ///< a strip
    engine::render::Picture cloudBank;  ///< a strip
    engine::render::Picture cloud;
    engine::render::Picture bird;
    engine::render::Picture ship;
};

/// Draws every picture above the sea (a few milliseconds).
std::shared_ptr<const SkyPictures> MakeSkyPictures();

}  // namespace scenes::art
