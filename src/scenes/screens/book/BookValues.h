#pragma once
// The fish book's values, in reference units of the 1080 x 1920 canvas.

#include <glm/glm.hpp>

namespace scenes::book {

/// The book fills the screen: all 45 entries at once, five a row, nine rows, no scrolling.
inline constexpr glm::vec2 kBoxSize{1010.0f, 1760.0f};
inline constexpr glm::vec2 kBoxAt{0.0f, 0.0f};
inline constexpr glm::vec2 kTitleAt{0.0f, -36.0f};
inline constexpr glm::vec2 kTitleSize{700.0f, 100.0f};
inline constexpr float kTitleFontSize = 76.0f;
/// "caught / all" under the title.
inline constexpr glm::vec2 kCountAt{0.0f, -136.0f};
inline constexpr glm::vec2 kCountSize{500.0f, 70.0f};
inline constexpr float kCountFontSize = 52.0f;
/// The close button in the box's top-right corner.
inline constexpr glm::vec2 kCloseAt{-26.0f, -26.0f};
inline constexpr glm::vec2 kCloseSize{144.0f, 144.0f};
inline constexpr glm::vec2 kCloseIconSize{80.0f, 80.0f};

// The entries' grid and one entry: its picture above a row of level stars.
inline constexpr glm::vec2 kGridAt{0.0f, -226.0f};
inline constexpr glm::vec2 kGridSize{960.0f, 1450.0f};
inline constexpr glm::vec2 kCell{180.0f, 148.0f};
inline constexpr glm::vec2 kCellSpacing{15.0f, 14.0f};
inline constexpr int kColumns = 5;
inline constexpr float kCellCorner = 22.0f;
inline constexpr glm::vec2 kEntryPictureAt{0.0f, 14.0f};
inline constexpr glm::vec2 kEntryPictureSize{160.0f, 96.0f};
inline constexpr glm::vec2 kEntryStarsAt{0.0f, 8.0f};
inline constexpr glm::vec2 kEntryStarsSize{172.0f, 26.0f};
inline constexpr float kEntryStar = 26.0f;
inline constexpr float kEntryStarSpacing = 2.0f;

// The card over the book.
inline constexpr glm::vec2 kCardSize{880.0f, 1090.0f};
inline constexpr glm::vec2 kCardAt{0.0f, 40.0f};
inline constexpr glm::vec2 kCardPictureAt{0.0f, -60.0f};
inline constexpr glm::vec2 kCardPictureSize{640.0f, 380.0f};
/// Room for two lines: the longest names wrap.
inline constexpr glm::vec2 kCardNameAt{0.0f, -440.0f};
inline constexpr glm::vec2 kCardNameSize{800.0f, 150.0f};
inline constexpr float kCardNameFontSize = 58.0f;
inline constexpr float kCardStarsY = -660.0f;
inline constexpr float kCardStar = 100.0f;
inline constexpr float kCardStarStep = 116.0f;
inline constexpr glm::vec2 kCardPriceAt{0.0f, -780.0f};
inline constexpr glm::vec2 kCardPriceSize{600.0f, 110.0f};
inline constexpr glm::vec2 kCardCoinAt{60.0f, 0.0f};
inline constexpr glm::vec2 kCardCoinSize{90.0f, 90.0f};
inline constexpr glm::vec2 kCardPriceTextAt{50.0f, 0.0f};
inline constexpr glm::vec2 kCardPriceTextSize{440.0f, 110.0f};
inline constexpr float kCardPriceFontSize = 80.0f;
inline constexpr glm::vec2 kCardOkAt{0.0f, 50.0f};
inline constexpr glm::vec2 kCardOkSize{360.0f, 140.0f};
inline constexpr float kCardOkFontSize = 60.0f;

/// The book button on the main screen, under the settings button.
inline constexpr glm::vec2 kBookButtonAt{-40.0f, -204.0f};
/// 48 dp on a 360 dp wide phone.
inline constexpr glm::vec2 kBookButtonSize{144.0f, 144.0f};
inline constexpr glm::vec2 kBookIconAt{0.0f, -16.0f};
inline constexpr glm::vec2 kBookIconSize{104.0f, 62.0f};
inline constexpr glm::vec2 kBookLabelAt{0.0f, 10.0f};
inline constexpr glm::vec2 kBookLabelSize{144.0f, 44.0f};
inline constexpr float kBookLabelFontSize = 34.0f;

/// The "NEW" tag on a catch-panel picture of a species caught for the first time.
inline constexpr glm::vec2 kNewMarkAt{8.0f, 8.0f};
inline constexpr glm::vec2 kNewMarkSize{100.0f, 46.0f};
inline constexpr float kNewMarkCorner = 14.0f;
/// 11 dp on the narrowest phone (1080 units over 360 dp), the smallest text the game shows.
inline constexpr float kNewMarkFontSize = 34.0f;

}  // namespace scenes::book
