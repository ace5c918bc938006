#pragma once
// Drifts its object along its own x axis at `speed` (scaled time, so it slows with the game) and
// puts it back at `startPos` on the first frame it is found left of `endPosX`; that frame it also
// moves on by one step.

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

class MovingObject : public engine::Cloneable<MovingObject> {
public:
    glm::vec3 startPos{0.0f};  ///< scene-set: the world position it returns to
    float speed = 0.0f;        ///< scene-set: units per second along its own x; negative drifts to -x
    float endPosX = 0.0f;      ///< scene-set: world x below which it returns to startPos

    const char* TypeName() const override { return "MovingObject"; }
    void Fields(engine::FieldVisitor& v) override;

protected:
    void Update() override;
};
