#pragma once
// A box collider, turned by `angle` about its centre in the object's local frame. Under a scale
// that differs along x and y a turned box becomes the parallelogram the sprite shows.

#include <glm/glm.hpp>
#include <memory>

#include "engine/physics/Collider.h"

namespace engine::physics {

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}

    const char* TypeName() const override { return "BoxCollider"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<BoxCollider>(*this); }

    /// Full width and height in local units (scaled with the object). Default 1 x 1.
    glm::vec2 size{1.0f};
    /// Degrees counter-clockwise about the box's centre, in the object's local frame. Default 0.
    float angle = 0.0f;
};

}  // namespace engine::physics
