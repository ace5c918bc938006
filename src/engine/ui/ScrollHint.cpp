/*
 * Compares the content's and viewport's canvas rects each LateUpdate and switches the two signs to
 * match. With horizontal set, the vertical axis is not looked at.
 */
#include "engine/ui/ScrollHint.h"

#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine::ui {

namespace {

// Calls SetActive only when the state differs; a null sign is skipped.
void Show(GameObject* obj, bool on) {
    if (obj && obj->activeSelf() != on) obj->SetActive(on);
}

}  // namespace

void ScrollHint::LateUpdate() {
    const RectTransform* content = scroll ? scroll->content : nullptr;
    const RectTransform* view =
        scroll ? (scroll->viewport ? scroll->viewport : scroll->gameObject()->GetComponent<RectTransform>())
               : nullptr;
    if (!content || !view || !content->gameObject()->activeInHierarchy()) {
        Show(before, false);
        Show(after, false);
        return;
    }
    const Rect c = content->ScreenRect(), v = view->ScreenRect();
    bool hiddenBefore = false, hiddenAfter = false;
    if (scroll->horizontal) {
        // With a slack of 2 and a view starting at x 100, content at 98 counts as flush and at 97
        // as hidden.
        hiddenBefore = c.x < v.x - slackUnits;
        hiddenAfter = c.x + c.w > v.x + v.w + slackUnits;
    } else if (scroll->vertical) {
        // The y axis points up, so "before" is the top edge.
        hiddenBefore = c.y + c.h > v.y + v.h + slackUnits;
        hiddenAfter = c.y < v.y - slackUnits;
    }
    Show(before, hiddenBefore);
    Show(after, hiddenAfter);
}

void ScrollHint::Fields(FieldVisitor& v) {
    v.Ref("scroll", scroll, RefShow::RemapOnly);
    v.Ref("scrollSignBefore", before);
    v.Ref("scrollSignAfter", after);
}

}  // namespace engine::ui
