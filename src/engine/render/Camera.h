#pragma once
// The view of the world: a perspective camera at its object's world position looking along +z at
// the world plane z = 0 from a distance of -position.z. The visible half-height at the plane is
// distance * tan(fieldOfView / 2) and fills the 1920-unit height of the reference canvas; objects
// behind the plane (z > 0, the far scenery) shrink by distance / (distance + z).
//
// A plain view description: the camera brain moves this object and sets the field of view.

#include <glm/glm.hpp>

#include "engine/core/Screen.h"

#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class Scene;
}

namespace engine::render {

/// The numbers of a camera frozen for one frame, so that projecting many points does not walk
/// the transform hierarchy for each.
struct CameraView {
    static constexpr float kMinDepth = 1e-3f;  ///< nearer points are treated as this near

    glm::vec3 position{0.0f, 0.0f, -10.0f};  ///< world position of the camera
    float tanHalfFov = 0.57735f;             ///< tan(fieldOfView / 2)
    /// The canvas the view is drawn on. The lens spans the base height, 1920 units, whatever the
    /// canvas's shape: a taller canvas shows more of the world above and below, not a bigger one.
    Screen canvas;

    /// Distance from the camera to the plane z = 0 (at least kMinDepth).
    float Distance() const;
    /// Visible half-height in world units at the plane z = 0.
    float HalfHeight() const { return Distance() * tanHalfFov; }
    /// Reference units per world unit for a point at world depth `z`.
    float ReferencePerWorld(float z) const;
    /// True when a point at world depth `z` is in front of the camera.
    bool InFront(float z) const { return z - position.z > kMinDepth; }

    /// Where a world point appears on the reference canvas (points behind the camera are treated
    /// as just in front of it; check InFront first when that matters).
    glm::vec2 WorldToReference(glm::vec3 world) const;
    /// The point of the plane z = 0 seen at a reference-canvas point.
    glm::vec3 ReferenceToWorld(glm::vec2 ref) const;
};

class Camera : public Cloneable<Camera> {
public:
    const char* TypeName() const override { return "Camera"; }

    float fieldOfView = 60.0f;                       ///< vertical, degrees; clamped to 1..179 when used
    Color backgroundColor{0.05f, 0.1f, 0.2f, 1.0f};  ///< fills the canvas behind the world

    /// This frame's view from the object's world position (legal only on an object of a scene).
    CameraView View() const;
    glm::vec2 WorldToReference(glm::vec3 world) const { return View().WorldToReference(world); }
    /// Onto the plane z = 0.
    glm::vec3 ReferenceToWorld(glm::vec2 ref) const { return View().ReferenceToWorld(ref); }

    /// The camera that renders: the first enabled Camera on an active object, in creation order.
    static Camera* FindActive(const Scene& scene);
};

}  // namespace engine::render
