#pragma once
// A circle collider: the cheapest shape, and the one for round things (a bait, a bubble).

#include <memory>

#include "engine/physics/Collider.h"

namespace engine::physics {

class CircleCollider : public Collider {
public:
    CircleCollider() : Collider(Kind::Circle) {}

    const char* TypeName() const override { return "CircleCollider"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<CircleCollider>(*this); }

    /// Local units; scaled by the larger of the object's |scale.x| and |scale.y|. Default 0.5.
    float radius = 0.5f;
};

}  // namespace engine::physics
