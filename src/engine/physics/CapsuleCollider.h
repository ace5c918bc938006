#pragma once
// A capsule collider: a rectangle with round ends, the usual shape for a fish's body. The size is
// scaled with the object first and the side across the capsule then gives the ends' diameter, so a
// stretched capsule keeps round ends rather than turning into an ellipse.

#include <glm/glm.hpp>
#include <memory>

#include "engine/physics/Collider.h"

namespace engine::physics {

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}

    const char* TypeName() const override { return "CapsuleCollider"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<CapsuleCollider>(*this); }

    /// Full extent in local units, round ends included. Default 1 x 2 (upright).
    glm::vec2 size{1.0f, 2.0f};
    /// Lies along local x (true) or local y (false, the default): the ends' diameter is then
    /// size.y or size.x. When the length is no more than that diameter the capsule is a circle.
    bool horizontal = false;
};

}  // namespace engine::physics
