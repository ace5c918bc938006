#pragma once
// The developer build's ad test screen, in reference units of the 1080 x 1920 canvas.

#include <glm/glm.hpp>

namespace scenes::adtest {

// The button that opens the screen hangs just below the settings box, on the backdrop, so the
// player's panel keeps its own layout (its bottom edge is placed).
inline constexpr glm::vec2 kOpenAt{0.0f, -180.0f};  ///< from the box's bottom
inline constexpr glm::vec2 kOpenSize{460.0f, 150.0f};
inline constexpr float kOpenFontSize = 46.0f;

inline constexpr glm::vec2 kBoxSize{860.0f, 1150.0f};
inline constexpr glm::vec2 kTitleAt{0.0f, -60.0f};
inline constexpr glm::vec2 kTitleSize{700.0f, 100.0f};
inline constexpr float kTitleFontSize = 72.0f;
inline constexpr glm::vec2 kCloseAt{-24.0f, -24.0f};
inline constexpr glm::vec2 kCloseSize{144.0f, 144.0f};

// The column of test buttons.
inline constexpr glm::vec2 kButtonSize{680.0f, 150.0f};
inline constexpr float kFirstButtonY = -230.0f;  ///< from the box's top
inline constexpr float kButtonStep = 176.0f;
inline constexpr float kButtonFontSize = 48.0f;

/// The stage the two event buttons pass.
inline constexpr int kTestStage = 7;

}  // namespace scenes::adtest
