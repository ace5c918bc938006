#pragma once
// Plays its object's picture once when shown: the picture grows from half size to full and fades
// out, then stays hidden until the pool shows the particle again. The catch splash and the target's
// gold burst are one each.

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine::render {
class SpriteRenderer;
}

class CatchBurst : public engine::Cloneable<CatchBurst> {
public:
    engine::render::SpriteRenderer* sprite = nullptr;  ///< scene-set, on the same object
    float seconds = 0.6f;                              ///< scaled seconds one play lasts
    glm::vec2 size{1.0f};                              ///< the picture's full size, world units
    float spinDegreesPerSecond = 0.0f;

    const char* TypeName() const override { return "CatchBurst"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Show(float t);
    float elapsed_ = 0.0f;
};
