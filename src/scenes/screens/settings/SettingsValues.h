#pragma once
// The settings panel's values, in reference units of the 1080 x 1920 canvas.

#include <glm/glm.hpp>

namespace scenes::settings {

inline constexpr glm::vec2 kBoxSize{860.0f, 1040.0f};
inline constexpr glm::vec2 kTitleAt{0.0f, -60.0f};
inline constexpr glm::vec2 kTitleSize{700.0f, 100.0f};
inline constexpr float kTitleFontSize = 76.0f;
inline constexpr glm::vec2 kCloseAt{-24.0f, -24.0f};
/// Every touch target is at least 144 units: 48 dp on a 360 dp wide phone.
inline constexpr glm::vec2 kCloseSize{144.0f, 144.0f};

// A switch row: icon, label, and the switch at the right.
inline constexpr glm::vec2 kRowSize{740.0f, 150.0f};
inline constexpr float kSoundRowY = -250.0f;      ///< from the box's top
inline constexpr float kVibrationRowY = -430.0f;  ///< from the box's top
inline constexpr glm::vec2 kRowIconSize{96.0f, 96.0f};
inline constexpr glm::vec2 kRowLabelAt{120.0f, 0.0f};
inline constexpr glm::vec2 kRowLabelSize{360.0f, 100.0f};
inline constexpr float kPanelFontSize = 56.0f;
inline constexpr glm::vec2 kSwitchSize{264.0f, 144.0f};
inline constexpr glm::vec2 kKnobSize{124.0f, 124.0f};
inline constexpr float kKnobInset = 10.0f;  ///< from the track's end
inline constexpr glm::vec2 kOnLabelAt{30.0f, 0.0f};
inline constexpr glm::vec2 kOffLabelAt{-26.0f, 0.0f};
inline constexpr glm::vec2 kSwitchLabelSize{100.0f, 80.0f};
inline constexpr float kSwitchFontSize = 44.0f;

// The links to the game's pages, along the bottom of the box.
inline constexpr glm::vec2 kFollowAt{0.0f, 330.0f};
inline constexpr glm::vec2 kFollowSize{700.0f, 80.0f};
inline constexpr float kFollowFontSize = 48.0f;
inline constexpr glm::vec2 kLinkButtonSize{180.0f, 180.0f};
inline constexpr float kLinkY = 110.0f;     ///< from the box's bottom
inline constexpr float kLinkStep = 230.0f;  ///< between the three buttons' centres

}  // namespace scenes::settings
