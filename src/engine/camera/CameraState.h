#pragma once
// What a view is made of, as the camera brain blends it: where the camera stands, how wide it sees and
// how far it is tilted about its line of sight.

#include <glm/glm.hpp>

namespace engine::camera {

struct CameraState {
    glm::vec3 position{0.0f, 0.0f, -10.0f};  ///< world units; -z is the distance to the plane z = 0
    float fieldOfView = 60.0f;               ///< vertical, degrees
    float roll = 0.0f;                       ///< degrees about the line of sight (+z)

    /// The state `t` of the way from `a` to `b` (t = 0 gives a, t = 1 gives b exactly).
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
        if (t >= 1.0f) return b;
        return {a.position + (b.position - a.position) * t,
                a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t, a.roll + (b.roll - a.roll) * t};
    }
};

}  // namespace engine::camera
