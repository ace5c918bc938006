/*
 * Checks the rectangles that vertical, horizontal and grid layout groups give their children, and
 * the height a content size fitter gives their container. The fixture pins one container to the
 * top-left of a canvas 1920 high; tests add a group and rows, trigger the layout and compare
 * screen rectangles. Layout runs either within a frame or at once through SetLayout, and sizes
 * read before that are stale. Screen y grows upwards while rows are laid downwards, so expected
 * values are written as 1920 minus a distance from the top.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::GameObject;
using namespace engine::ui;

class UiLayoutTest : public ::testing::Test {
protected:
    UiLayoutTest() {
        GameObject* canvas = scene_.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        // A list pinned to the top-left of the canvas, 600 wide.
        content_ = scene_.CreateObject("Content", canvas);
        contentRt_ = content_->AddComponent<RectTransform>();
        // With the pivot on the top edge, a change of height moves only the bottom edge. The top
        // stays at 1920, which the expected values rely on.
        contentRt_->anchorMin = contentRt_->anchorMax = contentRt_->pivot = glm::vec2(0.0f, 1.0f);
        contentRt_->sizeDelta = {600.0f, 50.0f};
    }
    // Rows are kept in the order they were added, inactive ones included, so an index into rows_
    // is not always the row's place in the layout.
    RectTransform* AddRow(glm::vec2 size) {
        GameObject* row = scene_.CreateObject("Row", content_);
        auto* rt = row->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rows_.push_back(rt);
        return rt;
    }

    engine::Engine engine_;
    engine::Scene& scene_ = engine_.NewScene("ui");
    GameObject* content_ = nullptr;
    RectTransform* contentRt_ = nullptr;
    std::vector<RectTransform*> rows_;
};

TEST_F(UiLayoutTest, VerticalListGrowsItsContentWithItsRows) {
    auto* group = content_->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom: the first row starts 10 from the left and 20 below
    // the top.
    group->padding = {10.0f, 10.0f, 20.0f, 30.0f};
    group->spacing = 5.0f;
    content_->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    AddRow({300, 100});
    AddRow({200, 50});
    AddRow({100, 70})->gameObject()->SetActive(false);  // inactive rows take no room

    engine_.RunFrame(1.0 / 60.0);                                          // layout runs in LateUpdate
    EXPECT_EQ(contentRt_->ScreenRect(), (Rect{0, 1920 - 205, 600, 205}));  // 20 + 100 + 5 + 50 + 30
    EXPECT_EQ(rows_[0]->ScreenRect(), (Rect{10, 1920 - 120, 300, 100}));
    EXPECT_EQ(rows_[1]->ScreenRect(), (Rect{10, 1920 - 175, 200, 50}));

    AddRow({100, 40});
    // The new row adds its height and one gap: 205 + 5 + 40 = 250. It is rows_[3] but the third
    // one shown, because the inactive row is skipped.
    group->SetLayout();  // at once, without waiting for the frame
    EXPECT_FLOAT_EQ(contentRt_->Size().y, 250.0f);
    EXPECT_EQ(rows_[3]->ScreenRect(), (Rect{10, 1920 - 220, 100, 40}));
}

TEST_F(UiLayoutTest, ControlledWidthStretchesRowsAndAlignmentCentresTheBlock) {
    auto* group = content_->AddComponent<VerticalLayoutGroup>();
    group->childControlWidth = true;
    group->childAlignment = TextAnchor::MiddleCenter;
    group->padding = {50.0f, 50.0f, 0.0f, 0.0f};
    // The two rows fill 200 of the 400 units, so centring leaves 100 above the first. Their width
    // becomes 600 - 50 - 50 = 500 in place of their own 10.
    contentRt_->sizeDelta = {600.0f, 400.0f};
    AddRow({10, 100});
    AddRow({10, 100});
    group->SetLayout();
    EXPECT_EQ(rows_[0]->ScreenRect(), (Rect{50, 1920 - 200, 500, 100}));
    EXPECT_EQ(rows_[1]->ScreenRect(), (Rect{50, 1920 - 300, 500, 100}));
}

TEST_F(UiLayoutTest, HorizontalRowPlacesChildrenLeftToRight) {
    auto* group = content_->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10.0f;
    // The content spans y 1820 to 1920, and both children rest on 1820 despite their different
    // heights.
    group->childAlignment = TextAnchor::LowerLeft;
    contentRt_->sizeDelta = {600.0f, 100.0f};
    AddRow({100, 40});
    AddRow({50, 100});
    group->SetLayout();
    EXPECT_EQ(rows_[0]->ScreenRect(), (Rect{0, 1820, 100, 40}));
    EXPECT_EQ(rows_[1]->ScreenRect(), (Rect{110, 1820, 50, 100}));
    // Widths and the gap add up, 100 + 10 + 50 = 160, while the height is that of the tallest
    // child.
    EXPECT_EQ(group->PreferredSize(), glm::vec2(160, 100));
}

TEST_F(UiLayoutTest, GridFillsRowsAndNestedFittedGroupsSizeTheirParent) {
    auto* grid = content_->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 80};
    grid->spacing = {10, 20};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    content_->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // Seven cells in three columns need three rows, the last holding one cell. The rows' own 1 by
    // 1 size gives way to cellSize.
    for (int i = 0; i < 7; ++i) AddRow({1, 1});
    grid->SetLayout();
    EXPECT_FLOAT_EQ(contentRt_->Size().y, 3 * 80 + 2 * 20);
    EXPECT_EQ(rows_[4]->ScreenRect(), (Rect{110, 1920 - 180, 100, 80}));  // second row, second column
    EXPECT_EQ(rows_[6]->ScreenRect(), (Rect{0, 1920 - 280, 100, 80}));

    // A flexible grid fits as many columns as the width allows.
    grid->constraint = GridLayoutGroup::Constraint::Flexible;
    EXPECT_EQ(grid->ColumnCount(7, 600.0f), 5);  // 5 * 100 + 4 * 10 = 540 <= 600 < 650
    // Not even one cell of 100 fits into 50, but the count never drops below one column.
    EXPECT_EQ(grid->ColumnCount(7, 50.0f), 1);
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    // Seven items over that many rows need one column. Adding the divisor to the item count before
    // dividing would exceed the range of int.
    grid->constraintCount = std::numeric_limits<int>::max();  // a ceiling division must not overflow
    EXPECT_EQ(grid->ColumnCount(7, 600.0f), 1);
    // Back to 3, which serves as the column count again once the constraint is switched below.
    grid->constraintCount = 3;

    // The grid is the content of an outer list: the outer list takes the grid's fitted height.
    GameObject* outer = scene_.CreateObject("Outer", scene_.Find("Canvas"));
    auto* outerRt = outer->AddComponent<RectTransform>();
    outerRt->anchorMin = outerRt->anchorMax = outerRt->pivot = glm::vec2(0.0f, 1.0f);
    outer->AddComponent<VerticalLayoutGroup>();
    outer->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    content_->transform()->SetParent(outer->transform(), false);
    // Only the outer group is asked to lay out. It has no padding and a single child, so its
    // height equals the grid's: 3 * 80 + 2 * 20 = 280.
    outer->GetComponent<VerticalLayoutGroup>()->SetLayout();
    EXPECT_FLOAT_EQ(outerRt->Size().y, 280.0f);
}

}  // namespace
