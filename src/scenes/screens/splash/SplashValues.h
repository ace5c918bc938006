#pragma once
// The splash screen's values, in reference units of the 1080 x 1920 canvas (origin bottom-left).

#include <glm/glm.hpp>

#include "scenes/Palette.h"

namespace scenes::splash {

/// The overlay's face: the game's navy, so the hand-over reads as the sea coming up through it.
inline constexpr engine::render::Color kOverlayColour = palette::kNavy;
/// Over every canvas of the game scene while it fades over it.
inline constexpr int kOverlaySortingOrder = 1000;
inline constexpr glm::vec2 kLogoSize{520.0f, 520.0f};
/// A little above the middle, leaving room for the wordmark under it.
inline constexpr glm::vec2 kLogoAt{0.0f, 120.0f};
inline constexpr glm::vec2 kWordmarkAt{0.0f, -210.0f};
inline constexpr glm::vec2 kWordmarkSize{900.0f, 140.0f};
inline constexpr float kWordmarkFontSize = 104.0f;
/// The studio's name, as it is written under the emblem.
inline constexpr const char* kWordmark = "Brinecove";
/// The scene the splash hands over to.
inline constexpr const char* kNextScene = "Game";

}  // namespace scenes::splash
