#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::GameObject;
using engine::ui::Canvas;
using engine::ui::Rect;
using engine::ui::RectTransform;

struct RectCase {
    const char* name;
    bool withParent;        // under a 400 x 200 panel whose bottom-left is at (100, 100)
    glm::vec2 parentScale;  // about the panel's pivot, its bottom-left corner
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    glm::vec2 scale;
    glm::vec2 localPosition;
    Rect expected;
};

class UiRectTransformTest : public ::testing::TestWithParam<RectCase> {
protected:
    engine::Engine engine_;
    engine::Scene& scene_ = engine_.NewScene("ui");
};

TEST_P(UiRectTransformTest, ScreenRectFollowsAnchorsPivotParentAndScale) {
    const RectCase& c = GetParam();
    GameObject* root = scene_.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<RectTransform>();
    GameObject* parent = root;
    if (c.withParent) {
        parent = scene_.CreateObject("Panel", root);
        auto* p = parent->AddComponent<RectTransform>();
        p->anchorMin = p->anchorMax = p->pivot = glm::vec2(0.0f);
        p->anchoredPosition = {100.0f, 100.0f};
        p->sizeDelta = {400.0f, 200.0f};
        parent->transform()->localScale = glm::vec3(c.parentScale, 1.0f);
    }
    GameObject* obj = scene_.CreateObject("Item", parent);
    auto* rt = obj->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;
    obj->transform()->localScale = glm::vec3(c.scale, 1.0f);
    obj->transform()->localPosition = glm::vec3(c.localPosition, 0.0f);

    const Rect r = rt->ScreenRect();
    EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(r.w, c.expected.w, 1e-3f);
    EXPECT_NEAR(r.h, c.expected.h, 1e-3f);
}

const glm::vec2 kHalf{0.5f}, kZero{0.0f}, kOne{1.0f};

INSTANTIATE_TEST_SUITE_P(
    Table, UiRectTransformTest,
    ::testing::Values(
        RectCase{"CentredDefault",
                 false,
                 kOne,
                 kHalf,
                 kHalf,
                 kHalf,
                 kZero,
                 {100, 100},
                 kOne,
                 kZero,
                 {490, 910, 100, 100}},
        RectCase{
            "StretchFull", false, kOne, kZero, kOne, kHalf, kZero, kZero, kOne, kZero, {0, 0, 1080, 1920}},
        RectCase{"StretchInset",
                 false,
                 kOne,
                 kZero,
                 kOne,
                 kHalf,
                 kZero,
                 {-40, -40},
                 kOne,
                 kZero,
                 {20, 20, 1040, 1880}},
        RectCase{"BottomLeftPinned",
                 false,
                 kOne,
                 kZero,
                 kZero,
                 kZero,
                 {10, 20},
                 {200, 100},
                 kOne,
                 kZero,
                 {10, 20, 200, 100}},
        RectCase{"TopRightPinned",
                 false,
                 kOne,
                 kOne,
                 kOne,
                 kOne,
                 {-10, -10},
                 {100, 50},
                 kOne,
                 kZero,
                 {970, 1860, 100, 50}},
        RectCase{"PivotOffCentre",
                 false,
                 kOne,
                 kHalf,
                 kHalf,
                 {0.0f, 1.0f},
                 kZero,
                 {100, 40},
                 kOne,
                 kZero,
                 {540, 920, 100, 40}},
        RectCase{"InsideParent",
                 true,
                 kOne,
                 kHalf,
                 kHalf,
                 kHalf,
                 kZero,
                 {100, 100},
                 kOne,
                 kZero,
                 {250, 150, 100, 100}},
        RectCase{"StretchInParent",
                 true,
                 kOne,
                 {0.0f, 0.5f},
                 {1.0f, 0.5f},
                 kHalf,
                 kZero,
                 {-20, 60},
                 kOne,
                 kZero,
                 {110, 170, 380, 60}},
        RectCase{"OwnScaleAboutPivot",
                 false,
                 kOne,
                 kHalf,
                 kHalf,
                 kHalf,
                 kZero,
                 {100, 100},
                 {2, 2},
                 kZero,
                 {440, 860, 200, 200}},
        RectCase{"OwnScaleAboutCornerPivot",
                 false,
                 kOne,
                 kZero,
                 kZero,
                 kZero,
                 {10, 10},
                 {100, 100},
                 {0.5f, 0.5f},
                 kZero,
                 {10, 10, 50, 50}},
        RectCase{"ParentScaleCarriesChild",
                 true,
                 {0.5f, 0.5f},
                 kHalf,
                 kHalf,
                 kHalf,
                 kZero,
                 {100, 100},
                 kOne,
                 kZero,
                 {175, 125, 50, 50}},
        RectCase{"ScaleZeroCollapses",
                 false,
                 kOne,
                 kHalf,
                 kHalf,
                 kHalf,
                 kZero,
                 {100, 100},
                 kZero,
                 kZero,
                 {540, 960, 0, 0}},
        RectCase{"MirroredScaleStaysPositive",
                 false,
                 kOne,
                 kHalf,
                 kHalf,
                 kHalf,
                 kZero,
                 {100, 100},
                 {-1, 1},
                 kZero,
                 {490, 910, 100, 100}},
        RectCase{"LocalPositionAddsToAnchored",
                 false,
                 kOne,
                 kZero,
                 kZero,
                 kZero,
                 {10, 20},
                 {200, 100},
                 kOne,
                 {5, -5},
                 {15, 15, 200, 100}},
        RectCase{"NegativeSizeClampsToZero",
                 false,
                 kOne,
                 kHalf,
                 kHalf,
                 kHalf,
                 kZero,
                 {-50, 100},
                 kOne,
                 kZero,
                 {540, 910, 0, 100}}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return std::string(info.param.name); });

TEST(UiRectTransform, CanvasCoversTheReferenceCanvasWhateverItsAnchors) {
    engine::Engine e;
    engine::Scene& s = e.NewScene("ui");
    GameObject* root = s.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    auto* rt = root->AddComponent<RectTransform>();
    rt->sizeDelta = {10.0f, 10.0f};
    EXPECT_EQ(rt->ScreenRect(), (Rect{0, 0, 1080, 1920}));
}

TEST(UiRectTransform, ContainsIsHalfOpenSoNeighboursNeverShareAPoint) {
    engine::Engine e;
    engine::Scene& s = e.NewScene("ui");
    GameObject* obj = s.CreateObject("Item");
    auto* rt = obj->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.0f);
    rt->anchoredPosition = {100.0f, 100.0f};
    rt->sizeDelta = {50.0f, 50.0f};
    EXPECT_TRUE(rt->Contains({100.0f, 100.0f}));
    EXPECT_TRUE(rt->Contains({149.9f, 149.9f}));
    EXPECT_FALSE(rt->Contains({150.0f, 120.0f}));
    EXPECT_FALSE(rt->Contains({120.0f, 150.0f}));
    EXPECT_FALSE(rt->Contains({99.9f, 120.0f}));
}

}  // namespace
