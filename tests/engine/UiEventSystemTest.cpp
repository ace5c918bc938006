/*
 * Builds small canvases in a real engine, sends pointer and key events through it and checks which
 * objects react. Pointer tests queue events at canvas points and then run a frame, which delivers
 * them in queue order; raycast tests ask the event system directly. Recorders append what they
 * hear to one shared list, so a single comparison checks receivers, kinds and order together. A
 * second fixture puts a button inside a scroll view, where a press may end as a click or as a
 * scroll. The tests that change scenes or read keys make an engine of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollHint.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace {

using engine::GameObject;
using namespace engine::ui;

/// Writes every pointer event it gets as "name:Kind" into a shared list.
class Recorder : public engine::Cloneable<Recorder>,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IDragHandler,
                 public IPointerClickHandler {
public:
    explicit Recorder(std::vector<std::string>* log = nullptr) : log_(log) {}
    const char* TypeName() const override { return "Recorder"; }
    void OnPointerDown(const PointerEventData&) override { Note("Down"); }
    void OnPointerUp(const PointerEventData&) override { Note("Up"); }
    void OnPointerClick(const PointerEventData&) override { Note("Click"); }
    // Each drag overwrites the last one, so after several moves in a frame only the final event's
    // data is left to inspect.
    void OnDrag(const PointerEventData& d) override {
        Note("Drag");
        lastDrag = d;
    }
    PointerEventData lastDrag;

private:
    // Dereferences log_ without a check, so a Recorder must have been given a list before any
    // event reaches it.
    void Note(const char* what) { log_->push_back(gameObject()->name + ":" + what); }
    // Not owned: it points at the fixture's events_, which has to outlive the delivery of events.
    std::vector<std::string>* log_;
};

class UiEventSystemTest : public ::testing::Test {
protected:
    // Canvases with a higher sortingOrder are hit first, whatever order they were made in.
    GameObject* MakeCanvas(const char* name, int sortingOrder) {
        GameObject* root = scene_.CreateObject(name);
        root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        root->AddComponent<RectTransform>();
        return root;
    }
    /// A raycast-target box with its bottom-left at (x, y) in its parent.
    GameObject* MakeBox(GameObject* parent, const char* name, float x, float y, float w, float h) {
        // With both anchors and the pivot at zero, anchoredPosition is the offset from the
        // parent's bottom-left corner and sizeDelta is the full size. A box at (100, 100) sized
        // 200 by 200 in a parent at the origin covers 100 to 300 on both axes.
        GameObject* obj = scene_.CreateObject(name, parent);
        auto* rt = obj->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.0f);
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        // The Image is what the raycast hits; without a graphic the box would be passed over.
        obj->AddComponent<Image>();
        return obj;
    }
    Recorder* Record(GameObject* obj) { return obj->AddComponent<Recorder>(&events_); }
    void Pointer(PointerAction a, glm::vec2 p) { engine_.events.QueuePointer(a, p); }
    // Down and Up are queued before one frame runs, so the whole tap is handled inside that frame.
    // Tests that look at the pressed state queue the two by hand with a frame between.
    void Tap(glm::vec2 down, glm::vec2 up) {
        Pointer(PointerAction::Down, down);
        Pointer(PointerAction::Up, up);
        engine_.RunFrame(1.0 / 60.0);
    }
    // Raycasts at once, without queuing an event or running a frame, and turns a null result into
    // "none" so that failures print readable names.
    std::string Hit(glm::vec2 p) {
        GameObject* hit = engine_.events.RaycastTopmost(scene_, p);
        return hit ? hit->name : "none";
    }

    engine::Engine engine_;
    // Initialised from engine_, so it must stay declared after it: members are constructed in
    // declaration order.
    engine::Scene& scene_ = engine_.NewScene("ui");
    std::vector<std::string> events_;
};

TEST_F(UiEventSystemTest, RaycastFindsTheTopmostTarget) {
    GameObject* low = MakeCanvas("Low", 0);
    GameObject* back = MakeBox(low, "Back", 0, 0, 1080, 1920);
    MakeBox(back, "Child", 100, 100, 200, 200);  // children draw over their parent
    MakeBox(low, "Later", 150, 150, 100, 100);   // later siblings over earlier ones
    GameObject* high = MakeCanvas("High", 5);    // made before its rival, still on top
    MakeBox(high, "Popup", 600, 600, 200, 200);
    GameObject* rival = MakeCanvas("Rival", 1);
    MakeBox(rival, "RivalBox", 600, 600, 300, 300);

    EXPECT_EQ(Hit({50, 50}), "Back");
    EXPECT_EQ(Hit({120, 120}), "Child");
    // Child covers 100 to 300 and Later 150 to 250, so both contain (200, 200) and the later
    // sibling wins.
    EXPECT_EQ(Hit({200, 200}), "Later");
    // Popup covers 600 to 800 and RivalBox 600 to 900. Sorting order 5 beats 1 where they overlap,
    // and (850, 850) lies in RivalBox alone.
    EXPECT_EQ(Hit({700, 700}), "Popup");
    EXPECT_EQ(Hit({850, 850}), "RivalBox");
    EXPECT_EQ(Hit({-5, 50}), "none");  // in the letterbox bar
}

// Back fills the canvas beneath every other box, so a box that is rightly skipped shows up as a
// hit on "Back" and not as "none".
TEST_F(UiEventSystemTest, RaycastSkipsWhatCannotTakeHits) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    MakeBox(canvas, "Back", 0, 0, 1080, 1920);
    MakeBox(canvas, "Hidden", 0, 0, 200, 200)->SetActive(false);
    GameObject* hiddenParent = MakeBox(canvas, "HiddenParent", 300, 0, 200, 200);
    MakeBox(hiddenParent, "UnderHidden", 0, 0, 100, 100);
    // Only the parent is switched off. UnderHidden is still active itself, yet must be skipped
    // with it.
    hiddenParent->SetActive(false);
    GameObject* passGroup = MakeBox(canvas, "PassGroup", 600, 0, 200, 200);
    // The group's flag reaches down the tree: at (650, 50) both PassGroup and InPassGroup are
    // passed through.
    passGroup->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    MakeBox(passGroup, "InPassGroup", 0, 0, 100, 100);
    MakeBox(canvas, "NotTarget", 0, 300, 200, 200)->GetComponent<Image>()->raycastTarget = false;
    GameObject* label = MakeBox(canvas, "Label", 300, 300, 200, 200);
    // With the Image off, the Text is the only graphic left on Label, so the checks at (350, 350)
    // depend on its raycastTarget alone.
    label->GetComponent<Image>()->SetEnabled(false);
    label->AddComponent<Text>();  // texts take no hits unless asked
    GameObject* mask = MakeBox(canvas, "Mask", 600, 300, 100, 100);
    mask->AddComponent<RectMask2D>();
    // Spill spans x 600 to 900 but its mask ends at 700, so it is hit at 650 and not at 750.
    MakeBox(mask, "Spill", 0, 0, 300, 100);

    EXPECT_EQ(Hit({50, 50}), "Back");
    EXPECT_EQ(Hit({350, 50}), "Back");
    EXPECT_EQ(Hit({650, 50}), "Back");
    EXPECT_EQ(Hit({50, 350}), "Back");
    EXPECT_EQ(Hit({350, 350}), "Back");
    EXPECT_EQ(Hit({650, 350}), "Spill");
    EXPECT_EQ(Hit({750, 350}), "Back");  // the part of Spill outside its mask

    label->GetComponent<Text>()->raycastTarget = true;
    EXPECT_EQ(Hit({350, 350}), "Label");
}

TEST_F(UiEventSystemTest, ClickNeedsDownAndUpOnTheSameObject) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    Record(MakeBox(canvas, "A", 0, 0, 100, 100));
    Record(MakeBox(canvas, "B", 200, 0, 100, 100));

    // The release is 10 units away on each axis but still inside A, so it counts as a click. Up is
    // delivered before Click.
    Tap({50, 50}, {60, 60});
    EXPECT_EQ(events_, (std::vector<std::string>{"A:Down", "A:Up", "A:Click"}));

    events_.clear();
    // The Up goes to A, where the press began, and B hears nothing although the pointer is over
    // it.
    Tap({50, 50}, {250, 50});
    EXPECT_EQ(events_, (std::vector<std::string>{"A:Down", "A:Up"}));  // released over B: no click anywhere

    events_.clear();
    Tap({500, 500}, {50, 50});  // pressed on nothing
    EXPECT_TRUE(events_.empty());
}

TEST_F(UiEventSystemTest, HandlersAreFoundGoingUpFromTheHit) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* panel = MakeBox(canvas, "Panel", 0, 0, 400, 400);
    Record(panel);
    MakeBox(panel, "Icon", 10, 10, 50, 50);  // no handler of its own
    // The point lies in Icon, which spans 10 to 60. Having no handler, it leaves all three events
    // to its parent.
    Tap({20, 20}, {20, 20});
    EXPECT_EQ(events_, (std::vector<std::string>{"Panel:Down", "Panel:Up", "Panel:Click"}));
}

TEST_F(UiEventSystemTest, DragGoesToThePressedObjectWhereverThePointerIs) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    Recorder* a = Record(MakeBox(canvas, "A", 0, 0, 100, 100));
    Record(MakeBox(canvas, "B", 200, 0, 100, 100));

    Pointer(PointerAction::Move, {50, 50});  // no press held: nothing
    Pointer(PointerAction::Down, {50, 50});
    // A move of 3 units is already reported as a drag; the event system itself holds back no small
    // moves from the handler.
    Pointer(PointerAction::Move, {53, 50});
    Pointer(PointerAction::Move, {250, 60});
    engine_.RunFrame(1.0 / 60.0);
    EXPECT_EQ(events_, (std::vector<std::string>{"A:Down", "A:Drag", "A:Drag"}));
    // The delta runs from the previous move, not from the press: 250 - 53 = 197 and 60 - 50 = 10.
    // pressPosition stays at the point of the Down.
    EXPECT_EQ(a->lastDrag.delta, glm::vec2(197, 10));
    EXPECT_EQ(a->lastDrag.pressPosition, glm::vec2(50, 50));
    EXPECT_EQ(a->lastDrag.position, glm::vec2(250, 60));

    Pointer(PointerAction::Up, {250, 60});
    Pointer(PointerAction::Move, {260, 60});  // after the release: nothing
    engine_.RunFrame(1.0 / 60.0);
    EXPECT_EQ(events_.back(), "A:Up");
}

// Places a button in a scroll view whose content is twice as tall as the view. In canvas units the
// view covers y 0 to 500 and the content -500 to 500, so the button, 800 up in the content, covers
// 300 to 400. Presses at (100, 350) therefore land in its middle.
class UiScrollWithButtonTest : public UiEventSystemTest {
protected:
    void SetUp() override {
        GameObject* canvas = MakeCanvas("Canvas", 0);
        GameObject* view = MakeBox(canvas, "View", 0, 0, 500, 500);
        view->AddComponent<RectMask2D>();
        scroll_ = view->AddComponent<ScrollRect>();
        GameObject* content = MakeBox(view, "Content", 0, -500, 500, 1000);  // top flush with the view
        scroll_->content = content->GetComponent<RectTransform>();
        button_ = MakeBox(content, "Button", 0, 800, 500, 100)->AddComponent<Button>();
        button_->onClick = [this] { ++clicks_; };
    }
    // Reads how far the list has scrolled: 500 with the content's top flush with the view, 1000
    // when scrolled to the bottom.
    float ContentTop() const { return scroll_->content->ScreenRect().max().y; }

    ScrollRect* scroll_ = nullptr;
    Button* button_ = nullptr;
    int clicks_ = 0;
};

// The pointer moves by (3, 5), about 5.8 units, which stays under the drag threshold: the content
// does not move and the press survives as a click.
TEST_F(UiScrollWithButtonTest, SmallWobbleStillClicks) {
    Pointer(PointerAction::Down, {100, 350});
    Pointer(PointerAction::Move, {103, 355});
    Pointer(PointerAction::Up, {103, 355});
    engine_.RunFrame(1.0 / 60.0);
    EXPECT_EQ(clicks_, 1);
    EXPECT_FLOAT_EQ(ContentTop(), 500.0f);
}

TEST_F(UiScrollWithButtonTest, DraggingScrollsAndCancelsTheButtonPress) {
    Pointer(PointerAction::Down, {100, 350});
    // A frame runs after each step because pressed() can only be observed between deliveries.
    engine_.RunFrame(1.0 / 60.0);
    EXPECT_TRUE(button_->pressed());
    Pointer(PointerAction::Move, {100, 400});
    engine_.RunFrame(1.0 / 60.0);
    EXPECT_FALSE(button_->pressed());
    EXPECT_FLOAT_EQ(ContentTop(), 550.0f);  // the whole 50 units from the press, not just past the threshold
    // Far beyond the range on purpose. Content of 1000 in a view of 500 can move by 500 at most,
    // so its top stops at 500 + 500 = 1000.
    Pointer(PointerAction::Move, {100, 2000});
    Pointer(PointerAction::Up, {100, 2000});
    engine_.RunFrame(1.0 / 60.0);
    EXPECT_EQ(clicks_, 0);
    EXPECT_FLOAT_EQ(ContentTop(),
                    1000.0f);  // clamped: the bottom of the content meets the bottom of the view
    EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 0.0f);
    scroll_->SetVerticalNormalizedPosition(1.0f);
    EXPECT_FLOAT_EQ(ContentTop(), 500.0f);
}

TEST_F(UiScrollWithButtonTest, ScrollHintShowsASignOnEachSideWhereContentIsHidden) {
    GameObject* view = scroll_->gameObject();
    // Joins the ScrollRect on the view; the two signs are strips 50 high along the view's top and
    // bottom edges.
    auto* hint = view->AddComponent<ScrollHint>();
    hint->scroll = scroll_;
    hint->before = MakeBox(view, "Above", 0, 450, 500, 50);
    hint->after = MakeBox(view, "Below", 0, 0, 500, 50);
    struct Case {
        float position;  // vertical normalized: 1 the top of the content, 0 its bottom
        bool above, below;
    };
    for (const Case& c : {Case{1.0f, false, true}, Case{0.5f, true, true}, Case{0.0f, true, false}}) {
        scroll_->SetVerticalNormalizedPosition(c.position);
        // The hint switches its signs during the frame, so setting the position alone would leave
        // the previous case's state.
        engine_.RunFrame(1.0 / 60.0);
        EXPECT_EQ(hint->before->activeSelf(), c.above) << c.position;
        EXPECT_EQ(hint->after->activeSelf(), c.below) << c.position;
    }
    // Content that fits shows no sign at all.
    scroll_->content->sizeDelta = {500, 400};
    // Content of 400 in a view of 500 hides nothing, even though the last case left the position
    // at the bottom.
    engine_.RunFrame(1.0 / 60.0);
    EXPECT_FALSE(hint->before->activeSelf());
    EXPECT_FALSE(hint->after->activeSelf());
}

TEST_F(UiEventSystemTest, ButtonCallsItsOperationOnlyWhenInteractable) {
    int calls = 0;
    engine_.operations.Register("Shop.Buy", [&] { ++calls; });
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* obj = MakeBox(canvas, "Buy", 0, 0, 200, 100);
    auto* button = obj->AddComponent<Button>();
    button->operation = "Shop.Buy";
    auto* image = obj->GetComponent<Image>();

    Pointer(PointerAction::Down, {10, 10});
    // Down and Up get separate frames so that the pressed tint can be seen before the release
    // restores the normal one.
    engine_.RunFrame(1.0 / 60.0);
    EXPECT_EQ(image->tint, button->pressedColor);
    Pointer(PointerAction::Up, {10, 10});
    engine_.RunFrame(1.0 / 60.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(image->tint, button->normalColor);

    button->interactable = false;
    Tap({10, 10}, {10, 10});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(image->tint, button->disabledColor);

    button->interactable = true;
    // The button's own flag is on again, so it is the group on its ancestor that blocks this tap.
    canvas->AddComponent<CanvasGroup>()->interactable = false;
    Tap({10, 10}, {10, 10});
    EXPECT_EQ(calls, 1);

    canvas->GetComponent<CanvasGroup>()->interactable = true;
    // Clicking a button whose operation is unknown logs a warning that names it and carries on.
    button->operation = "Shop.Missing";
    Tap({10, 10}, {10, 10});
    EXPECT_TRUE(engine_.log.Contains("Shop.Missing", engine::LogLevel::Warning));
}

TEST_F(UiEventSystemTest, AHandlerThatHidesItsButtonMidClickIsSafe) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* obj = MakeBox(canvas, "Close", 0, 0, 200, 100);
    obj->AddComponent<Button>()->onClick = [obj] { obj->SetActive(false); };
    Record(obj);  // after the button: must not hear the click once its object is gone
    // Down and Up are recorded before the click hides the object, so only "Click" is absent from
    // the list.
    Tap({10, 10}, {10, 10});
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_EQ(events_, (std::vector<std::string>{"Close:Down", "Close:Up"}));
}

TEST(UiEventSystem, APressLeftInAnOldSceneIsDropped) {
    engine::Engine e;
    engine::Scene& first = e.NewScene("first");
    GameObject* canvas = first.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    GameObject* box = first.CreateObject("Box", canvas);
    auto* rt = box->AddComponent<RectTransform>();
    // Anchors from 0 to 1 with a zero sizeDelta stretch the box over the whole canvas, so (10, 10)
    // is sure to hit it.
    rt->anchorMin = glm::vec2(0.0f);
    rt->anchorMax = glm::vec2(1.0f);
    rt->sizeDelta = glm::vec2(0.0f);
    box->AddComponent<Image>();
    box->AddComponent<Button>();
    e.events.QueuePointer(PointerAction::Down, {10, 10});
    e.RunFrame(1.0 / 60.0);
    // An assertion that stops the test: without a held press, the checks after the scene change
    // would prove nothing.
    ASSERT_TRUE(e.events.pointerHeld());

    e.NewScene("second");  // the pressed button is gone with its scene
    // These events would belong to the old press. They must not reach the destroyed button, and
    // the held state must end.
    e.events.QueuePointer(PointerAction::Move, {40, 40});
    e.events.QueuePointer(PointerAction::Up, {40, 40});
    e.RunFrame(1.0 / 60.0);
    EXPECT_FALSE(e.events.pointerHeld());
}

TEST(UiEventSystem, KeysAreSeenForExactlyOneFrame) {
    engine::Engine e;
    e.NewScene("keys");
    e.events.QueueKey(engine::Key::M);
    EXPECT_FALSE(e.events.KeyPressedThisFrame(engine::Key::M));  // queued, not yet delivered
    e.RunFrame(1.0 / 60.0);
    EXPECT_TRUE(e.events.KeyPressedThisFrame(engine::Key::M));
    EXPECT_FALSE(e.events.KeyPressedThisFrame(engine::Key::N));
    // No key is queued for this frame, so running it must clear the press seen in the one before.
    e.RunFrame(1.0 / 60.0);
    EXPECT_FALSE(e.events.KeyPressedThisFrame(engine::Key::M));
}

}  // namespace
