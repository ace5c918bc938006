#pragma once
// The main screen's values, in reference units of the 1080 x 1920 canvas (origin bottom-left).

#include <glm/glm.hpp>

namespace scenes::main_screen {

inline constexpr float kMargin = 40.0f;  ///< from the screen's edges to the top row

/// The boat-movement strip along the bottom, under everything else: as high as the aiming area
/// leaves free.
inline constexpr glm::vec2 kMovePanelSize{1080.0f, 520.0f};

// The money badge at the top left.
inline constexpr glm::vec2 kMoneyPanelSize{440.0f, 112.0f};
inline constexpr glm::vec2 kCoinAt{14.0f, 0.0f};
inline constexpr glm::vec2 kCoinSize{88.0f, 88.0f};
inline constexpr glm::vec2 kMoneyTextAt{-28.0f, 0.0f};
inline constexpr glm::vec2 kMoneyTextSize{300.0f, 90.0f};
/// Big bold numbers for money, as everywhere in the game.
inline constexpr float kMoneyFontSize = 60.0f;

// The settings button at the top right.
/// 48 dp on a 360 dp wide phone, the narrowest the game ships on, is 144 reference units.
inline constexpr glm::vec2 kRoundButtonSize{144.0f, 144.0f};
inline constexpr glm::vec2 kGearAt{0.0f, 4.0f};
inline constexpr glm::vec2 kGearSize{96.0f, 96.0f};

// The distance meter at the top centre.
inline constexpr float kMeterBelowMargin = 20.0f;
inline constexpr glm::vec2 kMeterSize{300.0f, 80.0f};
inline constexpr float kMeterFontSize = 52.0f;

/// The store's own money line, at the top of the store screen.
inline constexpr glm::vec2 kStoreMoneyAt{0.0f, -160.0f};
inline constexpr glm::vec2 kStoreMoneySize{600.0f, 90.0f};

// The target badge: on the main screen, and in the same place while aiming.
inline constexpr glm::vec2 kTargetBadgeSize{300.0f, 250.0f};
/// Just below the distance meter at the top of the screen.
inline constexpr glm::vec2 kTargetBadgeAt{0.0f, -150.0f};
inline constexpr glm::vec2 kTargetMarkAt{18.0f, -12.0f};
inline constexpr glm::vec2 kTargetMarkSize{48.0f, 48.0f};
inline constexpr glm::vec2 kTargetLabelAt{76.0f, -10.0f};
inline constexpr glm::vec2 kTargetLabelSize{200.0f, 52.0f};
inline constexpr float kTargetLabelFontSize = 40.0f;
inline constexpr glm::vec2 kTargetFishAt{0.0f, 62.0f};
/// From the badge's lower right: over the fish picture's upper right corner, under the label.
inline constexpr glm::vec2 kTargetLevelBadgeAt{-10.0f, 146.0f};
inline constexpr glm::vec2 kTargetLevelBadgeSize{130.0f, 34.0f};
inline constexpr glm::vec2 kTargetFishSize{260.0f, 116.0f};
/// The reward line along the badge's bottom: a coin and what clearing the target pays.
inline constexpr glm::vec2 kTargetRewardCoinAt{-92.0f, 34.0f};  ///< its centre, from the bottom centre
inline constexpr glm::vec2 kTargetRewardCoinSize{44.0f, 44.0f};
inline constexpr glm::vec2 kTargetRewardAt{20.0f, 8.0f};  ///< from the bottom centre
inline constexpr glm::vec2 kTargetRewardSize{180.0f, 52.0f};
inline constexpr float kTargetRewardFontSize = 40.0f;

// The marks over the target fish in the sea.
inline constexpr int kTargetFishMarks = 3;
inline constexpr float kTargetFishMarkSize = 0.8f;  ///< world units
inline constexpr int kTargetFishMarkOrder = 28;     ///< over the fish, under the catch particles

// The cross-promotion button at the bottom left: over the corner of the boat-movement strip, below
// the aiming area (which starts at 520), clear of the retrieve button at the bottom centre and of
// the top row. The boat is driven from anywhere along the strip, so the corner costs it little.
inline constexpr glm::vec2 kCrossPromoAt{kMargin, kMargin};
inline constexpr glm::vec2 kCrossPromoSize{260.0f, 300.0f};
/// The clip, square, at the top of the button.
inline constexpr glm::vec2 kCrossPromoClipAt{0.0f, -20.0f};
inline constexpr glm::vec2 kCrossPromoClipSize{200.0f, 200.0f};
inline constexpr glm::vec2 kCrossPromoLabelAt{0.0f, 14.0f};
inline constexpr glm::vec2 kCrossPromoLabelSize{256.0f, 52.0f};
inline constexpr float kCrossPromoFontSize = 33.0f;
inline constexpr const char* kCrossPromoLabel = "MORE GAMES";
/// The fallback picture, pixels: shown when a clip cannot play.
inline constexpr int kCrossPromoFallbackSide = 160;

}  // namespace scenes::main_screen
