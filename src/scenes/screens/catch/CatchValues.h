#pragma once
// The catch panel's and the money pop-up's values, in reference units of the 1080 x 1920 canvas.

#include <glm/glm.hpp>

namespace scenes::catch_panel {

inline constexpr float kTitleFontSize = 76.0f;
inline constexpr float kButtonFontSize = 60.0f;
/// Big bold numbers for money, as everywhere in the game.
inline constexpr float kSumFontSize = 80.0f;

/// The catch panel: wide enough for the fixed 1000-wide content with a margin on each side; a
/// little above the middle, so the sell and bait buttons sit where the thumb rests.
inline constexpr glm::vec2 kPanelSize{1040.0f, 860.0f};
inline constexpr glm::vec2 kPanelAt{0.0f, 80.0f};
inline constexpr glm::vec2 kTitleAt{0.0f, -40.0f};
inline constexpr glm::vec2 kTitleSize{800.0f, 100.0f};
/// The scroll view of caught fish, under the title.
inline constexpr glm::vec2 kScrollAt{0.0f, -160.0f};
inline constexpr float kScrollCorner = 30.0f;
/// Spacing and side padding of the caught-fish row. With the pool's 180-wide pictures three fit
/// in the fixed content (780) and four need 1020, so the fourth is exactly where scrolling starts.
inline constexpr float kCatchSpacing = 60.0f;
inline constexpr float kCatchPadding = 60.0f;
/// The pictures sit at the top of the row, so their names have the room under them.
inline constexpr float kCatchPaddingTop = 14.0f;

// Under and on each caught fish's picture (the pool's 180 x 140 card). 34 units is 11 dp on the
// narrowest phone the game ships on (1080 units over 360 dp), the smallest text it shows.
/// The name under the card: three lines, which the longest catalogue name needs at this size;
/// a little wider than the card, into the spacing.
inline constexpr glm::vec2 kFishNameAt{0.0f, -4.0f};  ///< from the card's bottom centre, down
inline constexpr glm::vec2 kFishNameSize{236.0f, 132.0f};
inline constexpr float kFishNameFontSize = 34.0f;
/// The value, a tag with a coin on the card's bottom right corner, over the picture's margin.
/// The level badge (stars on the level's colour), centred over the value tag.
inline constexpr glm::vec2 kFishLevelBadgeAt{0.0f, 42.0f};
inline constexpr glm::vec2 kFishLevelBadgeSize{150.0f, 34.0f};
inline constexpr glm::vec2 kFishValueAt{16.0f, -10.0f};  ///< from the card's bottom right corner
inline constexpr glm::vec2 kFishValueSize{170.0f, 48.0f};
inline constexpr float kFishValueCorner = 16.0f;
inline constexpr glm::vec2 kFishValueCoinAt{6.0f, 0.0f};
inline constexpr glm::vec2 kFishValueCoinSize{34.0f, 34.0f};
inline constexpr glm::vec2 kFishValueTextAt{-6.0f, 0.0f};
inline constexpr glm::vec2 kFishValueTextSize{120.0f, 44.0f};
inline constexpr float kFishValueFontSize = 34.0f;
/// The target's mark: the target badge's bullseye over the card's top right corner.
inline constexpr glm::vec2 kFishTargetMarkAt{14.0f, 14.0f};
inline constexpr glm::vec2 kFishTargetMarkSize{64.0f, 64.0f};

/// The scroll sign: a chevron at each end of the row, over the well's edge, shown on the side where
/// more fish wait.
inline constexpr glm::vec2 kScrollArrowSize{56.0f, 120.0f};
inline constexpr float kScrollArrowInset = 6.0f;
inline constexpr float kScrollArrowFontSize = 72.0f;

// The coins a sale sends to the money badge.
inline constexpr int kSaleCoins = 6;
inline constexpr glm::vec2 kSaleCoinSize{72.0f, 72.0f};

// The "+N" over each catch, in the world.
inline constexpr int kCatchPopups = 10;         ///< the largest bag: one for each fish of a full haul
inline constexpr float kCatchPopupSize = 1.1f;  ///< world units a line
inline constexpr float kCatchPopupRise = 1.8f;
inline constexpr float kCatchPopupSeconds = 1.0f;
inline constexpr int kCatchPopupOrder = 40;        ///< over the fish and the catch particles
inline constexpr float kCatchPopupShadow = 0.07f;  ///< world units the dark copy sits down-right
/// The sale value on a dark band, where the aqua bonus reads clearly.
inline constexpr glm::vec2 kSumBandAt{0.0f, -500.0f};
inline constexpr glm::vec2 kSumBandSize{860.0f, 140.0f};
inline constexpr glm::vec2 kSumCoinAt{34.0f, 4.0f};
inline constexpr glm::vec2 kSumCoinSize{96.0f, 96.0f};
inline constexpr glm::vec2 kSumTextAt{48.0f, 2.0f};
inline constexpr glm::vec2 kSumTextSize{700.0f, 120.0f};
/// Buttons well above 48 dp tall on any phone (150 reference units is about 55 dp on a 5-inch one).
inline constexpr glm::vec2 kWideButton{400.0f, 150.0f};
inline constexpr float kButtonY = 60.0f;         ///< from the panel's bottom
inline constexpr float kButtonOffsetX = 225.0f;  ///< sell to the left, bait to the right

// The money pop-up after a sale.
inline constexpr glm::vec2 kGetMoneySize{760.0f, 640.0f};
inline constexpr glm::vec2 kGetMoneyAt{0.0f, 60.0f};
inline constexpr glm::vec2 kCoinPileAt{0.0f, -40.0f};
inline constexpr glm::vec2 kCoinPileSize{200.0f, 200.0f};
inline constexpr glm::vec2 kGetMoneyTextAt{0.0f, -10.0f};
inline constexpr glm::vec2 kGetMoneyTextSize{640.0f, 130.0f};
inline constexpr float kGetMoneyFontSize = 96.0f;
inline constexpr glm::vec2 kGetMoneyOkAt{0.0f, 50.0f};
inline constexpr glm::vec2 kGetMoneyOkSize{360.0f, 150.0f};

}  // namespace scenes::catch_panel
