// Boat movement on the one-axis stick: only the drag's sign counts, the speed is read once per
// touch, the bounds stop the boat one step past them, and one gesture drives at a time.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/hub/GameManager.h"
#include "game/progress/Player.h"
#include "game/progress/PlayerMove.h"
#include "scenes/UiBuilder.h"

namespace {

// Drives PlayerMove by calling its pointer handlers directly, stepping the engine frame by frame
// and reading the boat's x. MoveWorld wires the stick, boat and hub together, and a test then
// plays a gesture on it as Down, Drag, Frames and Up. The boat moves only while frames run, so a
// distance is checked after Frames: at 60 frames a second, 60 frames carry it as many units as its
// speed. Table cases get a new world each, so no gesture leaks into the next.
constexpr double kFrame = 1.0 / 60;

/// A canvas with the move area and its stick, the boat object and the hub with a player.
struct MoveWorld {
    // Owns the scene; the raw pointers below reach into it and are good only while this engine
    // lives.
    std::unique_ptr<engine::Engine> engine;
    PlayerMove* move = nullptr;
    Player* player = nullptr;
    engine::GameObject* boat = nullptr;
    engine::GameObject* model = nullptr;

    // The references between components are set before FinishBuilding, which wakes them. MoveSpeed
    // is written after it, so that a value set during the wake-up cannot replace the one the test
    // asked for.
    explicit MoveWorld(float speed = 17.0f, float startX = 100.0f) {
        engine = std::make_unique<engine::Engine>(true, 1);
        engine->log.SetEcho(false);
        engine::Scene& scene = engine->NewScene("move");
        scene.BeginBuilding();
        scenes::UiBuilder b(scene);
        engine::GameObject* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::RectTransform>()->sizeDelta = {1080.0f, 1920.0f};
        engine::GameObject* area = b.Rect("MovePanel", canvas, {0.5f, 0.0f}, {0, 0}, {1080.0f, 520.0f});
        engine::GameObject* stick = b.Centred("MoveStick", area, {0, 0}, {400.0f, 120.0f});
        engine::GameObject* knob = b.Rect("MoveKnob", stick, {0.5f, 0.5f}, {0, 0}, {120.0f, 120.0f});
        // Hidden until a touch: Down must show the stick and Up must hide it again.
        stick->SetActive(false);
        boat = scene.CreateObject("Player");
        boat->transform()->localPosition = glm::vec3(startX, 0.0f, 0.0f);
        model = scene.CreateObject("Boats", boat);
        player = boat->AddComponent<Player>();
        move = area->AddComponent<PlayerMove>();
        move->player = boat;
        move->boat = model;
        move->dirUI = stick->GetComponent<engine::ui::RectTransform>();
        move->currentDirUI = knob->GetComponent<engine::ui::RectTransform>();
        auto* gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->playerClass = player;
        gm->Player = boat;
        scene.FinishBuilding();
        player->MoveSpeed = speed;
        engine->RunFrame(kFrame);  // Start: the knob's travel
    }
    float X() const { return boat->transform()->position().x; }
    // The same point fills both positions of the event, so the drag can only be measured from the
    // point PlayerMove kept at the touch down.
    void Down(glm::vec2 at) { move->OnPointerDown({at, at, {}, nullptr}); }
    void Drag(glm::vec2 at) { move->OnDrag({at, at, {}, nullptr}); }
    void Up(glm::vec2 at) { move->OnPointerUp({at, at, {}, nullptr}); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame(kFrame);
    }
};

TEST(PlayerMoveTest, OnlyTheSignOfTheDragCountsAtTheBoatsSpeed) {
    struct Case {
        float dragX;
        float travel;  ///< after 60 frames
        // The knob follows the drag up to the radius: 500 is cut to 160, while 3 and -40 pass
        // unchanged.
        float knobX;
    };
    // Radius: 0.4 x 400 = 160. No drag, no drive; a nudge and a long pull drive alike.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f}, {3.0f, 17.0f, 3.0f}, {500.0f, 17.0f, 160.0f}, {-40.0f, -17.0f, -40.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragX);
        MoveWorld w;
        EXPECT_FLOAT_EQ(w.move->radius, 160.0f);
        w.Down({540.0f, 200.0f});
        EXPECT_TRUE(w.move->dirUI->gameObject()->activeSelf());
        EXPECT_EQ(w.move->startPos, glm::vec3(540.0f, 200.0f, 0.0f));
        w.Drag({540.0f + c.dragX, 200.0f});
        EXPECT_FLOAT_EQ(w.move->currentDirUI->transform()->localPosition.x, c.knobX);
        EXPECT_FLOAT_EQ(w.move->currentDirUI->transform()->localPosition.y, 0.0f);
        w.Frames(60);
        // 60 steps of 17/60 make 17. The tolerance takes up float rounding but is far below one
        // step of about 0.283, so a single frame too many or too few fails.
        EXPECT_NEAR(w.X() - 100.0f, c.travel, 0.01f);
        // Facing is a mirrored x scale on the model child, not on the boat object; without a drag
        // it stays at 1.
        EXPECT_FLOAT_EQ(w.model->transform()->localScale.x, c.dragX < 0.0f ? -1.0f : 1.0f);
        w.Up({540.0f, 200.0f});
        EXPECT_FALSE(w.move->dirUI->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(w.move->currentDirUI->transform()->localPosition.x, 0.0f);
        // The place after the touch up, compared exactly: ten more driven frames would add about
        // 2.83.
        const float stopped = w.X();
        w.Frames(10);
        EXPECT_FLOAT_EQ(w.X(), stopped);
    }
}

TEST(PlayerMoveTest, ASecondTouchDownWhileHeldStillDrivesOnce) {
    MoveWorld w;
    w.Down({540.0f, 200.0f});
    w.Drag({600.0f, 200.0f});
    w.Frames(30);
    // The first gesture has already carried the boat about 8.5, so the second is measured from
    // here.
    const float before = w.X();
    w.Down({300.0f, 200.0f});  // a second finger, with no touch up in between
    w.Drag({360.0f, 200.0f});
    w.Frames(60);
    // Two routines running side by side would give 34 in the same 60 frames.
    EXPECT_NEAR(w.X() - before, 17.0f, 0.01f) << "one routine stepping the boat, not two";
    w.Up({360.0f, 200.0f});
    // A routine left over from the first touch would show here, adding about 1.42 in five frames.
    w.Frames(5);
    EXPECT_FALSE(w.move->driving());
    EXPECT_NEAR(w.X() - before, 17.0f, 0.01f);
}

TEST(PlayerMoveTest, TheSpeedIsReadOncePerTouch) {
    MoveWorld w(5.0f);
    w.Down({540.0f, 200.0f});
    w.Drag({600.0f, 200.0f});
    w.player->MoveSpeed = 17.0f;  // a boat changed mid-drive waits for the next touch
    w.Frames(60);
    EXPECT_NEAR(w.X() - 100.0f, 5.0f, 0.01f);
    w.Up({600.0f, 200.0f});
    w.Down({540.0f, 200.0f});
    w.Drag({600.0f, 200.0f});
    w.Frames(60);
    // 105 is the start at 100 plus the 5 of the first touch; the new touch down picks up the speed
    // of 17.
    EXPECT_NEAR(w.X() - 105.0f, 17.0f, 0.01f);
}

TEST(PlayerMoveTest, TheBoundsStopTheBoatAtMostOneStepPast) {
    struct Case {
        float start;
        float dragX;
        float lo, hi;  ///< where the boat ends, held for a second
    };
    // The bound is tested before a step, not after it. From 249.9 the boat is still inside 250, so
    // it takes one step of about 0.283 to 250.183 and then stops.
    const float step = 17.0f / 60.0f;
    // Starting on or past a bound means no step outwards at all, so lo equals hi for 0 and 250.5.
    // From 0.1 going left, one step ends at about -0.183.
    const Case cases[] = {{249.9f, 40.0f, 250.0f, 249.9f + step + 0.001f},
                          {0.0f, -40.0f, 0.0f, 0.0f},
                          {0.1f, -40.0f, 0.1f - step - 0.001f, 0.0f},
                          {250.5f, 40.0f, 250.5f, 250.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        MoveWorld w(17.0f, c.start);
        w.Down({540.0f, 200.0f});
        w.Drag({540.0f + c.dragX, 200.0f});
        w.Frames(60);
        EXPECT_GE(w.X(), c.lo);
        EXPECT_LE(w.X(), c.hi);
    }
}

}  // namespace
