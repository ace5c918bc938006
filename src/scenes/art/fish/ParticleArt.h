#pragma once
// The pictures of the catch effects: a splash ring and bubbles on every catch, a larger gold burst
// for the target species, and a glint where the harpoon glances off a shield. Each is drawn white
// or gold on transparent, centred, so a particle tints, scales and fades it freely.

#include "engine/render/Picture.h"

namespace scenes::art {

struct ParticleArt {
    engine::render::Picture splashRing;   ///< 128 x 128, a broken ring of foam with droplets
    engine::render::Picture baitArea;     ///< 512 x 512, the same ring for a bait's attraction area
    engine::render::Picture bubble;       ///< 64 x 64, a clear bubble with a highlight
    engine::render::Picture goldBurst;    ///< 256 x 256, rays and sparkles round a warm glow
    engine::render::Picture shieldGlint;  ///< 128 x 128, a four-pointed star of light
};

/// Draws the five pictures; deterministic, a few milliseconds.
ParticleArt MakeParticleArt();

}  // namespace scenes::art
