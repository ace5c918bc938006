#pragma once
// The values of the game scene as a whole; each screen's own values are in the values header
// beside its builder (src/scenes/screens/<screen>/<Screen>Values.h).

#include <glm/glm.hpp>

namespace scenes::values {

// The view. A perspective camera looking along +z; distance and field of view set the scale.
inline constexpr glm::vec3 kCameraStart{5.0f, -6.0f, -22.0f};  ///< boat near the top, first band in view
inline constexpr float kCameraFieldOfView = 55.0f;             ///< degrees, vertical

}  // namespace scenes::values
