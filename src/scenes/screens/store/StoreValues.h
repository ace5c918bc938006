#pragma once
// The store screen's values, in reference units of the 1080 x 1920 canvas (origin bottom-left).

#include <glm/glm.hpp>

namespace scenes::store_screen {

inline constexpr float kTitleFontSize = 76.0f;
/// Big bold numbers for money, as everywhere in the game.
inline constexpr float kMoneyFontSize = 60.0f;
inline constexpr float kTabFontSize = 34.0f;
inline constexpr float kCardTitleFontSize = 37.0f;
inline constexpr float kCardLineFontSize = 34.0f;
inline constexpr float kButtonFontSize = 38.0f;

/// The store button on the main screen, in the top row left of the settings button: the boat and
/// the fisher take the upper left, the target badge and the meter the middle, and the upgrade
/// prompt the right side below the row.
inline constexpr glm::vec2 kOpenButtonAt{-196.0f, -40.0f};
/// 48 dp on a 360 dp wide phone is 144 units.
inline constexpr glm::vec2 kOpenButtonSize{260.0f, 144.0f};
inline constexpr float kOpenButtonFontSize = 34.0f;

/// The store's box: nearly the whole reference screen, so five cards a page fit without scrolling
/// on the tallest phones and with a short scroll of the harpoons on the reference one.
inline constexpr glm::vec2 kBoxSize{1010.0f, 1720.0f};
inline constexpr glm::vec2 kBoxAt{0.0f, -20.0f};
inline constexpr glm::vec2 kTitleAt{0.0f, -30.0f};
inline constexpr glm::vec2 kTitleSize{600.0f, 100.0f};
inline constexpr glm::vec2 kCloseAt{-24.0f, -24.0f};
inline constexpr glm::vec2 kCloseSize{144.0f, 144.0f};  ///< 48 dp on a 360 dp wide phone
inline constexpr glm::vec2 kMoneyBadgeAt{0.0f, -140.0f};
inline constexpr glm::vec2 kMoneyBadgeSize{520.0f, 110.0f};
inline constexpr glm::vec2 kMoneyCoinAt{14.0f, 0.0f};
inline constexpr glm::vec2 kMoneyCoinSize{84.0f, 84.0f};
inline constexpr glm::vec2 kMoneyTextAt{-28.0f, 0.0f};
inline constexpr glm::vec2 kMoneyTextSize{380.0f, 90.0f};

// The four tabs in one row under the money.
inline constexpr float kTabY = -270.0f;
inline constexpr float kTabPitch = 240.0f;
inline constexpr glm::vec2 kTabSize{228.0f, 144.0f};

/// The page area under the tabs; every page fills it.
inline constexpr glm::vec2 kPageAt{0.0f, -430.0f};
inline constexpr glm::vec2 kPageSize{950.0f, 1270.0f};

// One item card: a picture on the left, a title and two lines, the action on the right.
inline constexpr float kCardWidth = 950.0f;
inline constexpr float kCardHeight = 200.0f;
inline constexpr float kCardGap = 16.0f;
inline constexpr float kCardCorner = 26.0f;
inline constexpr glm::vec2 kCardPictureAt{24.0f, 0.0f};
inline constexpr glm::vec2 kCardPictureSize{170.0f, 170.0f};
/// A bait card's level badge: across the foot of its picture.
inline constexpr glm::vec2 kCardBadgeAt{24.0f, -66.0f};
inline constexpr glm::vec2 kCardBadgeSize{170.0f, 44.0f};
inline constexpr float kCardTextX = 210.0f;
inline constexpr glm::vec2 kCardTextSize{410.0f, 56.0f};
inline constexpr float kCardTitleY = 48.0f;
inline constexpr float kCardLine1Y = -6.0f;
inline constexpr float kCardLine2Y = -54.0f;
inline constexpr glm::vec2 kActionAt{-22.0f, 0.0f};
/// Action buttons well above 48 dp tall on any phone.
inline constexpr glm::vec2 kActionSize{260.0f, 120.0f};

// The distance upgrade at the top of the harpoon page, the harpoons scrolling under it.
inline constexpr float kUpgradeCardHeight = 220.0f;
inline constexpr float kUpgradeLevelFontSize = 52.0f;
inline constexpr float kHarpoonListY = -(kUpgradeCardHeight + 24.0f);
inline constexpr float kHarpoonListHeight = kPageSize.y - kUpgradeCardHeight - 24.0f;

// The guide-line card is taller: a buy button over the on/off switch.
inline constexpr float kGuideCardHeight = 280.0f;
inline constexpr glm::vec2 kGuideBuyAt{-22.0f, 62.0f};
inline constexpr glm::vec2 kGuideSwitchAt{-22.0f, -66.0f};

// The gold page: one big card in the middle of the page.
inline constexpr glm::vec2 kGoldCardSize{950.0f, 760.0f};
inline constexpr glm::vec2 kGoldPileAt{0.0f, -40.0f};
inline constexpr glm::vec2 kGoldPileSize{300.0f, 300.0f};
inline constexpr glm::vec2 kGoldTitleAt{0.0f, -360.0f};
inline constexpr glm::vec2 kGoldLineAt{0.0f, -440.0f};
inline constexpr glm::vec2 kGoldTextSize{860.0f, 70.0f};
inline constexpr glm::vec2 kGoldButtonAt{0.0f, 60.0f};
inline constexpr glm::vec2 kGoldButtonSize{460.0f, 150.0f};

}  // namespace scenes::store_screen

namespace scenes::store_screen {

/// The store's own names for what it sells, index 0 to 4 (the pictures show the same tiers).
inline constexpr const char* kHarpoonNames[5] = {"Driftwood Harpoon", "Greenwood Harpoon",
                                                 "Bluesteel Harpoon", "Brass Harpoon", "Crystal Harpoon"};
inline constexpr const char* kBoatNames[5] = {"Rowboat", "Outboard Dinghy", "Cabin Cruiser", "Trawler",
                                              "Yacht"};
inline constexpr const char* kTabLabels[4] = {"ITEMS", "HARPOONS", "BOATS", "GOLD"};

}  // namespace scenes::store_screen
