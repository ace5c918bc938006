#pragma once
// Tints the scenery under the sky with the scene's sky ambient (SkyMaterial::Ambient), so that the
// sea's colour follows the sky through the day. Runs in LateUpdate, after the sky track has
// written this frame's blend. Only the scenery it lists: fish, boats and the UI keep their own
// colours, which is what keeps them readable at night.

#include <vector>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine::render {
class SpriteRenderer;
}

class SkyAmbient : public engine::Cloneable<SkyAmbient> {
public:
    /// Scene-set with Add: the sprites tinted and the colours they were given.
    std::vector<engine::render::SpriteRenderer*> targets;
    std::vector<engine::render::Color> baseColors;  ///< by target
    engine::render::Color ambient{1.0f};            ///< the tint applied last

    /// Adds `sprite` with its current colour as the colour at full daylight. Call when building.
    void Add(engine::render::SpriteRenderer* sprite);

    const char* TypeName() const override { return "SkyAmbient"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    void LateUpdate() override;
};
