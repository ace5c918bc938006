#pragma once
// The shot's bursts in the sea: sparks where the harpoon glances off a shield, and a splash where
// it goes into or comes out of the water. Values in SeaValues.h.

namespace scenes {

class UiBuilder;
namespace art {
struct ParticleArt;
}

/// Builds the two bursts (hidden until played) at the root of the scene.
void BuildSeaEffects(UiBuilder& b, const art::ParticleArt& particles);

}  // namespace scenes
