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
