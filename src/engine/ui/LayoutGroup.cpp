/*
 * Sizes a group and places its children along a row or column. SetLayout drives a pass: fit the
 * group's own size, subtract the padding, gather the children and hand them to the subclass's
 * Arrange, which ends in PlaceChild. PreferredSize is the measuring side; LayoutSizeOf calls it on
 * nested groups, so a parent can measure content that has not been laid out yet.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void LayoutGroup::SetLayout() {
    RectTransform* self = gameObject()->GetComponent<RectTransform>();
    if (!self) return;
    // Must come before Size() is read below, or the children would be arranged in the old size.
    if (auto* fitter = gameObject()->GetComponent<ContentSizeFitter>(); fitter && fitter->enabled())
        fitter->SetLayout();
    const glm::vec2 inner =
        glm::max(self->Size() - glm::vec2(padding.left + padding.right, padding.top + padding.bottom),
                 glm::vec2(0.0f));
    Arrange(LayoutChildren(), inner);
}

// Each call refills the same list, so a returned reference shows the latest call's children.
// Nested groups have their own lists and do not disturb a parent's loop.
const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() const {
    children_.clear();
    for (Transform* t : transform()->children()) {
        // Tests the child's own flag, so children still count while an ancestor is inactive.
        if (!t->gameObject()->activeSelf()) continue;
        if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) children_.push_back(rt);
    }
    return children_;
}

glm::vec2 LayoutGroup::LayoutSizeOf(const RectTransform& child) {
    glm::vec2 size = child.Size();
    const GameObject* obj = child.gameObject();
    const auto* fitter = obj->GetComponent<ContentSizeFitter>();
    const auto* group = obj->GetComponent<LayoutGroup>();
    // Without both an enabled fitter and an enabled group there is nothing to measure, and the
    // current size stands.
    if (!fitter || !fitter->enabled() || !group || !group->enabled()) return size;
    const glm::vec2 preferred = group->PreferredSize();
    if (fitter->horizontalFit == ContentSizeFitter::FitMode::PreferredSize) size.x = preferred.x;
    if (fitter->verticalFit == ContentSizeFitter::FitMode::PreferredSize) size.y = preferred.y;
    return size;
}

// With both anchors on one point the parent adds no span, so sizeDelta is the full size. The
// offset is to the pivot, with y upward: topLeft (10,20), size (100,40) and a centred pivot give
// (60,-40).
void LayoutGroup::PlaceChild(RectTransform& child, glm::vec2 topLeft, glm::vec2 size) {
    child.anchorMin = child.anchorMax = glm::vec2(0.0f, 1.0f);
    child.sizeDelta = size;
    child.anchoredPosition = {topLeft.x + child.pivot.x * size.x,
                              -(topLeft.y + (1.0f - child.pivot.y) * size.y)};
}

// Lengths add up along the main axis and the largest counts across it: a row of 100x30 and 50x40
// with spacing 10 needs 160x40 plus padding.
glm::vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    const auto& children = LayoutChildren();
    const int main = vertical_ ? 1 : 0;
    const int cross = 1 - main;
    glm::vec2 content(0.0f);
    for (const RectTransform* c : children) {
        const glm::vec2 s = LayoutSizeOf(*c);
        content[main] += s[main];
        content[cross] = std::max(content[cross], s[cross]);
    }
    if (children.size() > 1) content[main] += spacing * static_cast<float>(children.size() - 1);
    return content + glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
}

void HorizontalOrVerticalLayoutGroup::Arrange(const std::vector<RectTransform*>& children, glm::vec2 inner) {
    if (children.empty()) return;
    const int main = vertical_ ? 1 : 0;
    const int cross = 1 - main;
    const bool control[2] = {childControlWidth, childControlHeight};
    const float n = static_cast<float>(children.size());
    // Three children in 320 with spacing 10 get (320 - 20) / 3 = 100 each; when the gaps alone
    // exceed the room, the share is 0.
    const float share = std::max(0.0f, (inner[main] - spacing * (n - 1.0f)) / n);

    // The block's length along the main axis decides where it starts.
    float total = spacing * (n - 1.0f);
    for (const RectTransform* c : children) total += control[main] ? share : LayoutSizeOf(*c)[main];

    // Alignment as fractions measured right and down from the top-left.
    const glm::vec2 fraction = AnchorFraction(childAlignment);
    const glm::vec2 along{fraction.x, 1.0f - fraction.y};
    // Content that is too long starts at the near edge and runs past the far one, whatever the
    // alignment.
    float cursor = std::max(0.0f, inner[main] - total) * along[main];
    for (RectTransform* c : children) {
        glm::vec2 size = LayoutSizeOf(*c);
        if (control[main]) size[main] = share;
        if (control[cross]) size[cross] = inner[cross];
        glm::vec2 topLeft;
        topLeft[main] = cursor;
        topLeft[cross] = (inner[cross] - size[cross]) * along[cross];
        PlaceChild(*c, topLeft + glm::vec2(padding.left, padding.top), size);
        cursor += size[main] + spacing;
    }
}

}  // namespace engine::ui
