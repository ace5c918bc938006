#pragma once
// The boat movement's values: the stick in reference units of the 1080 x 1920 canvas, the wake in
// world units from the boat models' holder (the waterline at the middle of the hull).

#include <glm/glm.hpp>

namespace scenes::move {

/// The stick's base: wide and low, since only sideways counts; its width sets the knob's travel
/// (0.4 x 380 = 152 units either way).
inline constexpr glm::vec2 kStickSize{380.0f, 120.0f};
inline constexpr glm::vec2 kKnobSize{120.0f, 120.0f};

/// The wake: a line of foam bubbles from under the hull aft, shrinking as they trail, so whatever
/// the boat's length the part past its stern shows. Bubbles rather than one turned streak: they
/// follow the holder's mirror by position alone, which a rotated picture would not.
inline constexpr int kWakeBubbles = 7;
inline constexpr float kWakeStartX = -1.6f;
inline constexpr float kWakeStep = -0.55f;
inline constexpr float kWakeFirstSize = 0.6f;
inline constexpr float kWakeLastSize = 0.2f;
inline constexpr float kWakeY = 0.08f;
inline constexpr float kWakeWobble = 0.09f;  ///< alternate bubbles up and down by this much
/// Behind the hulls (10), in front of the scenery.
inline constexpr int kWakeOrder = 9;

}  // namespace scenes::move
