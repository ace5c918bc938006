#pragma once
// The target-clear panel's values, in reference units of the 1080 x 1920 canvas.

#include <glm/glm.hpp>

namespace scenes::target_clear {

inline constexpr glm::vec2 kBoxSize{900.0f, 1120.0f};
inline constexpr glm::vec2 kBoxAt{0.0f, 40.0f};
inline constexpr glm::vec2 kTitleAt{0.0f, -40.0f};
inline constexpr glm::vec2 kTitleSize{820.0f, 110.0f};
inline constexpr float kTitleFontSize = 76.0f;
/// The fish's picture over the rays, in the upper half of the box.
inline constexpr glm::vec2 kPictureAt{0.0f, 190.0f};
inline constexpr glm::vec2 kRaysSize{600.0f, 600.0f};
inline constexpr glm::vec2 kPictureSize{560.0f, 330.0f};
/// The five stars in a row under the picture.
inline constexpr float kStarSize = 130.0f;
inline constexpr float kStarStep = 150.0f;
inline constexpr float kStarsY = -90.0f;
/// The reward: a coin and the money won.
inline constexpr glm::vec2 kRewardAt{0.0f, -250.0f};
inline constexpr glm::vec2 kRewardSize{700.0f, 130.0f};
inline constexpr glm::vec2 kRewardCoinAt{40.0f, 0.0f};
inline constexpr glm::vec2 kRewardCoinSize{100.0f, 100.0f};
inline constexpr glm::vec2 kRewardTextAt{50.0f, 0.0f};
inline constexpr glm::vec2 kRewardTextSize{560.0f, 120.0f};
inline constexpr float kRewardFontSize = 88.0f;
/// The OK button, as wide as the catch panel's buttons.
inline constexpr glm::vec2 kOkAt{0.0f, 60.0f};
inline constexpr glm::vec2 kOkSize{400.0f, 150.0f};
inline constexpr float kOkFontSize = 60.0f;

}  // namespace scenes::target_clear
