/*
 * Projects between world points and the reference canvas: a camera is frozen into a view, whose
 * one scale per depth serves both directions, so they undo each other on the plane z = 0.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Letterbox.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine::render {

float CameraView::Distance() const {
    return std::max(-position.z, kMinDepth);
}

float CameraView::ReferencePerWorld(float z) const {
    const float depth = std::max(z - position.z, kMinDepth);
    // With the default view and z = 0 this is 960 / (10 * 0.57735), about 166 units per world
    // unit.
    return 0.5f * Letterbox::kReferenceHeight / (depth * tanHalfFov);
}

glm::vec2 CameraView::WorldToReference(glm::vec3 world) const {
    const float k = ReferencePerWorld(world.z);
    return {0.5f * canvas.width + (world.x - position.x) * k, 0.5f * canvas.height + (world.y - position.y) * k};
}

glm::vec3 CameraView::ReferenceToWorld(glm::vec2 ref) const {
    const float k = ReferencePerWorld(0.0f);
    return {position.x + (ref.x - 0.5f * canvas.width) / k, position.y + (ref.y - 0.5f * canvas.height) / k,
            0.0f};
}

CameraView Camera::View() const {
    CameraView view;
    view.position = transform()->position();
    // The clamp keeps the tangent finite and above zero, since the scale divides by it; at 180
    // degrees the half angle would reach 90.
    view.tanHalfFov = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    view.canvas = engine().screen;
    return view;
}

Camera* Camera::FindActive(const Scene& scene) {
    for (Component* c : scene.components())
        if (auto* cam = dynamic_cast<Camera*>(c); cam && cam->isActiveAndEnabled()) return cam;
    // Null when no camera is active and enabled, so callers must check.
    return nullptr;
}

}  // namespace engine::render
