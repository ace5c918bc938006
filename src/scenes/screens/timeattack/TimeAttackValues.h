#pragma once
// The time attack's panel and reward panel, in reference units of the 1080 x 1920 canvas.

#include <glm/glm.hpp>

namespace scenes::time_attack {

/// The running panel: a band along the bottom, under the aiming pad and over the boat-movement
/// strip, so the player keeps aiming and firing while it fills. It takes no touches.
/// Its top stays under the aiming pad's hint.
inline constexpr glm::vec2 kPanelSize{1020.0f, 542.0f};
inline constexpr glm::vec2 kPanelAt{0.0f, 4.0f};
/// The header band (title, strikes, clock, gauge) is the only part with a backing; the pictures
/// sit in their own frames over the sea.
inline constexpr glm::vec2 kHeaderSize{1020.0f, 128.0f};
inline constexpr glm::vec2 kTitleAt{36.0f, -10.0f};
inline constexpr glm::vec2 kTitleSize{420.0f, 70.0f};
inline constexpr float kTitleFontSize = 48.0f;
/// The seconds left, large, at the top right.
inline constexpr glm::vec2 kClockAt{-36.0f, -2.0f};
inline constexpr glm::vec2 kClockSize{200.0f, 104.0f};
inline constexpr float kClockFontSize = 80.0f;
/// The strikes so far and the limit, between the title and the clock.
inline constexpr glm::vec2 kCountAt{60.0f, -8.0f};
inline constexpr glm::vec2 kCountSize{260.0f, 70.0f};
inline constexpr float kCountFontSize = 46.0f;
/// The gauge of time left under the header.
inline constexpr glm::vec2 kGaugeAt{0.0f, -92.0f};
inline constexpr glm::vec2 kGaugeSize{948.0f, 24.0f};
inline constexpr float kGaugeCorner = 12.0f;
/// The struck fish's pictures: ten a row in the pool's 96 x 80 frames, five rows for the limit.
inline constexpr glm::vec2 kFishGridAt{0.0f, -132.0f};
inline constexpr glm::vec2 kFishGridSize{996.0f, 408.0f};
inline constexpr glm::vec2 kFishCell{96.0f, 80.0f};
inline constexpr glm::vec2 kFishSpacing{4.0f, 2.0f};
inline constexpr int kFishColumns = 10;

/// The reward panel, a modal box in the middle of the screen.
inline constexpr glm::vec2 kRewardSize{900.0f, 720.0f};
inline constexpr glm::vec2 kRewardAt{0.0f, 40.0f};
inline constexpr glm::vec2 kRewardTitleAt{0.0f, -40.0f};
inline constexpr glm::vec2 kRewardTitleSize{820.0f, 110.0f};
inline constexpr float kRewardTitleFontSize = 76.0f;
inline constexpr glm::vec2 kRewardCaptionAt{0.0f, -170.0f};
inline constexpr glm::vec2 kRewardCaptionSize{800.0f, 70.0f};
inline constexpr float kRewardCaptionFontSize = 44.0f;
inline constexpr glm::vec2 kRewardCountAt{0.0f, -250.0f};
inline constexpr glm::vec2 kRewardCountSize{800.0f, 130.0f};
inline constexpr float kRewardCountFontSize = 110.0f;
/// The two buttons side by side: the purse on the left, twice the purse for a video on the right.
inline constexpr glm::vec2 kButtonSize{380.0f, 150.0f};
inline constexpr float kButtonY = 70.0f;
inline constexpr float kButtonOffsetX = 205.0f;
inline constexpr float kButtonFontSize = 60.0f;
/// Above each button, what it gives.
inline constexpr float kButtonCaptionY = 236.0f;
inline constexpr glm::vec2 kButtonCaptionSize{380.0f, 60.0f};
inline constexpr float kButtonCaptionFontSize = 40.0f;

}  // namespace scenes::time_attack
