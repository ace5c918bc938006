// The controller: which touches it takes, aiming, charging, firing, the flight's end, cancelling,
// retrieving with and without a catch, and the bait shot.

#include <gtest/gtest.h>

#include <cmath>

#include "HarpoonShotFixture.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Image.h"

namespace {

using Phase = Controller::Phase;
using testing_shot::ShotWorld;

/// Runs frames one at a time while the controller stays in `phase` (at most `limit`).
int RunWhile(ShotWorld& w, Phase phase, int limit = 600) {
    // Returns the number of frames run, which the flight tests turn into a duration. Reaching the
    // limit, ten seconds at 60 frames a second, is not a failure in itself, so callers check the
    // phase or position afterwards.
    int n = 0;
    while (w.controller->phase() == phase && n < limit) {
        w.Frames(1);
        ++n;
    }
    return n;
}

/// The world's harpoon at the end of a flight of `distance` fired at `angle` degrees from `from`.
glm::vec3 EndOfFlight(glm::vec3 from, float angle, float distance) {
    const float a = angle * 3.14159265f / 180.0f;
    // Angle 0 points straight down and a positive angle leans towards +x. At 30 degrees and 10
    // units the offset is (5, -8.66).
    return from + glm::vec3(std::sin(a), -std::cos(a), 0.0f) * distance;
}

// The camera in use is recognised by its priority, which these tests expect to be 10.
int ShotCameraPriority(const ShotWorld& w) {
    return w.cameras->Camera(CameraManager::kShotCamera)->priority;
}

// ---- Which touches count ----

TEST(ControllerTouch, GestureAfterARefusedTouchDownDoesNothing) {
    ShotWorld w;
    w.Build();
    w.Settle();
    w.ui->UIALLOFF();  // as while the boat moves or a panel is up
    // Taken before the gesture, to show afterwards that the harpoon hasn't moved at all.
    const glm::vec3 rest = w.HarpoonT()->position();
    w.Down(w.AimTouch());
    // On an accepted touch this drag would turn the aim by 0.2 x 120 = 24 degrees and the release
    // would fire. The whole gesture is sent to show that move and release are ignored too once the
    // touch down is refused.
    w.Move(w.Pad() + glm::vec2(120.0f, 0.0f));
    w.Up(w.Pad() + glm::vec2(120.0f, 0.0f));
    // Half a second, so that a flight or pose change started by mistake would have time to show.
    w.Frames(30);
    EXPECT_EQ(w.controller->phase(), Phase::Idle);
    EXPECT_EQ(w.controller->angle, 0.0f);
    EXPECT_FALSE(w.controller->isShot);
    EXPECT_EQ(w.HarpoonT()->position(), rest);
    EXPECT_FALSE(w.controller->ThrowParents->activeSelf());
}

TEST(ControllerTouch, StrayTouchesNeverTurnOrRecallAHarpoonThatIsOut) {
    ShotWorld w;
    // The power is 10 plus the saved value, here 30. At 0.035 s a unit the flight lasts 1.05 s,
    // which leaves the harpoon well under way when the second finger comes.
    w.Build({}, [](engine::Prefs& p) { p.SetInt("POWER", 20); });
    w.Settle();
    w.Throw({0.0f, 0.0f}, 61);
    ASSERT_EQ(w.controller->phase(), Phase::Flying);
    // A second finger: touch down refused (the screens are down), then a drag into the cancel zone
    // and a release that would cancel.
    w.Down(w.AimTouch());
    // Taken as a real drag, 150 to the side would turn the aim to 30 degrees and 400 above the pad
    // would arm the cancel, so either effect would show in the checks below.
    w.Move(w.Pad() + glm::vec2(150.0f, 400.0f));
    w.Up(w.Pad() + glm::vec2(150.0f, 400.0f));
    EXPECT_EQ(w.controller->phase(), Phase::Flying);
    EXPECT_EQ(w.controller->angle, 0.0f);
    RunWhile(w, Phase::Flying);
    ASSERT_EQ(w.controller->phase(), Phase::Hanging);
    w.Down(w.AimTouch());
    w.Up(w.Pad() + glm::vec2(0.0f, 400.0f));
    // Longer than the quarter second in which the other tests see a retrieval finish, so a recall
    // begun by the stray release would have left the Hanging phase.
    w.Seconds(0.5);
    EXPECT_EQ(w.controller->phase(), Phase::Hanging);
    EXPECT_TRUE(w.controller->GetHarpoonBtn->activeSelf());
}

// ---- Aiming ----

TEST(ControllerAim, TouchDownLiftsTheHarpoonAndHidesTheScreens) {
    ShotWorld w;
    w.Build();
    w.Settle();
    // The upgrade button needs money to appear. It is brought up and asserted first, so that
    // finding it hidden after the touch proves that the touch hid it.
    w.gm->Money = 100;
    w.player->GoUpgradeBtnOn();
    ASSERT_TRUE(w.player->goUpgradeBtn->activeSelf());
    w.Down(w.AimTouch());
    EXPECT_EQ(w.controller->phase(), Phase::Aiming);
    EXPECT_TRUE(w.controller->isHarpoonReady);
    EXPECT_FALSE(w.uiParents->activeSelf());
    EXPECT_FALSE(w.movePanel->activeSelf());
    EXPECT_TRUE(w.ui->ingameTarget->activeSelf());
    EXPECT_TRUE(w.controller->ThrowParents->activeSelf());
    EXPECT_TRUE(w.controller->guideLine->gameObject()->activeSelf());
    EXPECT_FALSE(w.player->goUpgradeBtn->activeSelf());
    EXPECT_EQ(w.cameras->Camera(CameraManager::kHuntReadyCamera)->priority, 10);
    EXPECT_FLOAT_EQ(w.HarpoonT()->eulerAngles().z, 0.0f);
    // The screens and the angle change at the touch itself, but the lift takes time, so the pose
    // and the character's state are read a quarter second later.
    w.Seconds(0.25);
    EXPECT_EQ(w.HarpoonT()->localPosition, Controller::kAimPose);
    EXPECT_EQ(w.shot.character->currentStateName(), "Ready");
}

TEST(ControllerAim, DragTurnsWithinThirtyDegreesAndArmsACancelHigherThan200) {
    // The finger's offset is first limited to a circle of radius 208, then only its x moves the
    // knob, and the angle is 0.2 x that, held within 30 degrees. For (50, -300) the length is
    // about 304, so the knob lands at 34.2 and the angle is 6.84. For (400, 0) the knob stops at
    // 208, and 41.6 degrees is cut to 30.
    const struct {
        glm::vec2 finger;  ///< relative to the pad's centre
        float knobX, angle;
        bool isShot;
    } cases[] = {
        {{0, 0}, 0, 0, true},
        {{50, -300},
         50 * 208 / std::sqrt(50.0f * 50 + 300 * 300),
         0.2f * 50 * 208 / std::sqrt(50.0f * 50 + 300 * 300),
         true},  // the knob travel is a circle: a drag far down pulls the knob in
        {{100, 0}, 100, 20, true},
        {{-100, 0}, -100, -20, true},
        {{150, 0}, 150, 30, true},
        {{200, 0}, 200, 30, true},
        {{400, 0}, 208, 30, true},  // travel 0.4 x the 520 pad
        {{-400, 0}, -208, -30, true},
        {{0, 200}, 0, 0, true},  // exactly 200 above still fires
        {{0, 201}, 0, 0, false},
    };
    ShotWorld w;
    w.Build();
    w.Settle();
    EXPECT_FLOAT_EQ(w.controller->radius, 208.0f);
    w.Down(w.AimTouch());
    // All the cases run within one touch, so each result must come from the finger's present
    // position and not build on the case before.
    for (const auto& c : cases) {
        w.Move(w.Pad() + c.finger);
        EXPECT_NEAR(w.controller->rect_Dir->anchoredPosition.x, c.knobX, 1e-3f)
            << c.finger.x << "," << c.finger.y;
        // The knob slides sideways only, even though the finger's height still pulls its x in and
        // decides the cancel.
        EXPECT_EQ(w.controller->rect_Dir->anchoredPosition.y, 0.0f);
        EXPECT_NEAR(w.controller->angle, c.angle, 1e-3f) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(w.HarpoonT()->worldRotationZ(), c.angle, 1e-3f);
        EXPECT_EQ(w.controller->isShot, c.isShot) << c.finger.y;
        // The mark is grey at normal size while a release would fire, and turns white at double
        // size once a release would cancel.
        const engine::ui::Image* mark = w.controller->cancelImg;
        EXPECT_EQ(mark->color, c.isShot ? glm::vec4(0.5f, 0.5f, 0.5f, 1.0f) : glm::vec4(1.0f));
        EXPECT_EQ(mark->transform()->localScale.x, c.isShot ? 1.0f : 2.0f);
    }
}

TEST(ControllerAim, ChargeGrowsWithHoldingTimeAndTheGuideShowsHalf) {
    ShotWorld w;
    w.Build({}, [](engine::Prefs& p) { p.SetInt("POWER", 30); });  // power 40
    w.Settle();
    w.Down(w.AimTouch());
    // Fifteen steps at power 40 give 40 x 15 / 60 = 10 units, so the guide's second point lies 5
    // below its start.
    w.Frames(14);  // 15 charge steps with the one at the touch
    EXPECT_NEAR(w.controller->distance, 40.0f * 15 / 60, 1e-3f);
    EXPECT_NEAR(-w.controller->guideLine->points[1].y, 0.5f * w.controller->distance, 1e-4f);
    // That makes 75 steps in all, past the 60 needed for a full charge, so the value must have
    // stopped at the power.
    w.Frames(60);
    EXPECT_EQ(w.controller->distance, 40.0f) << "full charge after a second, and no further";
    EXPECT_NEAR(-w.controller->guideLine->points[1].y, 20.0f, 0.5f);
    // The guide's look at power 40: width 1.6, tiling -0.7.
    EXPECT_FLOAT_EQ(w.controller->guideLine->startWidth, 1.6f);
    EXPECT_FLOAT_EQ(w.controller->lineMaterial.mainTextureScale.x, -0.7f);
    EXPECT_FLOAT_EQ(w.controller->lineMaterial.mainTextureScale.y, 1.0f);
}

TEST(ControllerAim, ChargeFollowsScaledTime) {
    ShotWorld w;
    w.Build();
    w.Settle();
    w.engine->time.SetTimeScale(0.5f);
    w.Down(w.AimTouch());
    // The sum is 10 x 30.5 / 60, about 5.08. At full speed the same 60 steps would have reached
    // the whole 10.
    w.Frames(59);
    // The step at the touch takes the last full-speed frame; the 59 after it half a frame each.
    EXPECT_NEAR(w.controller->distance, 10.0f * (1.0f + 59 * 0.5f) / 60.0f, 1e-3f);
}

// ---- Firing and the flight ----

TEST(ControllerShot, FlightGoesStraightAlongTheAimAndEndsHangingOnTheRope) {
    const float angles[] = {0.0f, 30.0f, -30.0f, 12.5f};
    // A fresh world for each angle, so the rope, the sounds and the harpoon's place carry nothing
    // over from the previous shot.
    for (float angle : angles) {
        ShotWorld w;
        w.Build();
        w.Settle();
        const int harpoonSounds = w.Plays("Harpoon");
        // Dividing by 0.2 turns the wanted angle back into a finger offset: 30 degrees needs 150
        // and 12.5 needs 62.5, all inside the knob's travel of 208.
        w.Throw({angle / 0.2f, 0.0f}, 60);  // 61 steps: full charge, 10 units
        ASSERT_EQ(w.controller->phase(), Phase::Flying) << angle;
        const glm::vec3 from = w.HarpoonT()->position();
        EXPECT_TRUE(w.controller->isHarpoonActive);
        EXPECT_FALSE(w.controller->isHarpoonReady);
        EXPECT_FALSE(w.controller->ThrowParents->activeSelf());
        EXPECT_FALSE(w.controller->guideLine->gameObject()->activeSelf());
        EXPECT_EQ(w.controller->rect_Dir->anchoredPosition, glm::vec2(0.0f));
        EXPECT_TRUE(w.controller->ShotParticle->activeSelf());
        EXPECT_EQ(w.Plays("Harpoon") - harpoonSounds, 1);
        EXPECT_EQ(ShotCameraPriority(w), 10);
        EXPECT_FLOAT_EQ(w.RopeLength(), w.controller->length) << "a 10-unit shot keeps the rope";
        // The end point is compared right after the flight, with no frames in between, because a
        // hanging harpoon is no longer kinematic and starts to drift.
        const int frames = RunWhile(w, Phase::Flying);
        EXPECT_NEAR(frames, 0.35 * 60, 1.0) << "10 units x 0.035 s";
        const glm::vec3 end = EndOfFlight(from, angle, 10.0f);
        EXPECT_NEAR(w.HarpoonT()->position().x, end.x, 1e-3f) << angle;
        EXPECT_NEAR(w.HarpoonT()->position().y, end.y, 1e-3f) << angle;
        EXPECT_EQ(w.controller->phase(), Phase::Hanging);
        EXPECT_FALSE(w.controller->isHarpoonActive);
        EXPECT_FALSE(w.controller->harpoonRig->isKinematic);
        EXPECT_TRUE(w.controller->GetHarpoonBtn->activeSelf());
        EXPECT_FALSE(w.controller->baitSetText->activeSelf());
    }
}

TEST(ControllerShot, ShortHoldFiresAtTheChargeReachedAndLongShotsPayOutRope) {
    // The touch itself adds a charge step, so 29 frames make 30 steps: 10 x 30 / 60 = 5. With 44
    // frames at power 30 it is 30 x 45 / 60 = 22.5. Rope is paid out at 0.12 for each unit beyond
    // 10, so 22.5 units add 1.5 and a shot of 10 or less adds none.
    const struct {
        int power, frames;
        float distance, rope;
    } cases[] = {
        {10, 29, 5.0f, 0.0f},            // half a second: half the power, the rope stays
        {59, 60, 59.0f, 49.0f * 0.12f},  // the top: 5.88 more rope
        {30, 44, 22.5f, 12.5f * 0.12f},  // three quarters of a second at power 30
    };
    for (const auto& c : cases) {
        ShotWorld w;
        // The table gives the final power, and the saved value is 10 less.
        w.Build({}, [&](engine::Prefs& p) { p.SetInt("POWER", c.power - 10); });
        w.Settle();
        w.Throw({0.0f, 0.0f}, c.frames);
        EXPECT_NEAR(w.controller->distance, c.distance, 1e-3f) << c.power;
        EXPECT_NEAR(w.RopeLength(), w.controller->length + c.rope, 1e-4f) << c.power;
        const glm::vec3 from = w.HarpoonT()->position();
        RunWhile(w, Phase::Flying);
        EXPECT_NEAR(w.HarpoonT()->position().y, from.y - c.distance, 1e-3f) << c.power;
    }
}

TEST(ControllerShot, CharacterThrowsAndStandsBack) {
    ShotWorld w;
    w.Build();
    w.Settle();
    w.Throw({0.0f, 0.0f}, 30);
    // The animator needs a frame to go from the ready state to the throw.
    w.Frames(1);
    EXPECT_EQ(w.shot.character->currentStateName(), "Shot");
    EXPECT_FALSE(w.shot.character->GetBool("IsReady"));
    w.Seconds(0.5);
    EXPECT_EQ(w.shot.character->currentStateName(), "Idle");
}

// ---- Cancelling ----

// A touch held on the pad and released where it went down fires straight down, on the very first
// gesture of a fresh save as after any other: the release decides from the finger, not from the
// last drag.
TEST(ControllerShot, ReleaseWithoutADragFiresStraightDownEvenFirst) {
    ShotWorld w;
    w.Build();
    w.Settle();
    w.Down(w.AimTouch());
    // The touch down alone must arm the shot, since no drag follows here to do it.
    EXPECT_TRUE(w.controller->isShot);
    w.Frames(20);
    w.Up(w.AimTouch());
    EXPECT_EQ(w.controller->phase(), Phase::Flying);
    EXPECT_FALSE(w.controller->ThrowParents->activeSelf());
    EXPECT_NEAR(w.HarpoonT()->eulerAngles().z, 0.0f, 1e-3f);
    EXPECT_EQ(w.Plays("Harpoon"), 1);
}

TEST(ControllerCancel, DragIntoTheCancelZoneThenReleaseCancelsAndAQuickTapAfterIsRefusedUntilHome) {
    ShotWorld w;
    w.Build();
    w.Settle();
    w.Down(w.AimTouch());
    // 260 above the centre is past the limit of 200, so the release cancels, although the 80 to
    // the side would also be a valid aim of 16 degrees.
    w.Move(w.Pad() + glm::vec2(80.0f, 260.0f));
    w.Frames(5);
    w.Up(w.Pad() + glm::vec2(80.0f, 260.0f));
    EXPECT_EQ(w.controller->phase(), Phase::Cancelling);
    // A complete gesture that would fire from Idle. The phase must stay Cancelling until the
    // harpoon is home.
    w.Down(w.AimTouch());  // during the return: refused
    w.Move(w.Pad());
    w.Up(w.Pad());
    EXPECT_EQ(w.controller->phase(), Phase::Cancelling);
    w.Seconds(0.25);
    EXPECT_EQ(w.controller->phase(), Phase::Idle);
}

// ---- Retrieval ----

TEST(ControllerRetrieve, EmptyTripBringsTheScreensBackAndOffersTheUpgrade) {
    ShotWorld w;
    w.Build({}, [](engine::Prefs& p) { p.SetInt("POWER", 20); });
    w.Settle();
    w.gm->Money = 15 * 21;
    w.Throw({0.0f, 0.0f}, 61);
    RunWhile(w, Phase::Flying);
    w.Seconds(0.5);  // hanging and drifting on the rope
    // The 30-unit shot paid out 20 x 0.12 = 2.4 of extra rope. Seeing it here gives meaning to the
    // later check that the retrieval takes the rope back to its base length.
    EXPECT_GT(w.RopeLength(), w.controller->length);
    w.controller->GetHarpoon();
    EXPECT_EQ(w.controller->phase(), Phase::Returning);
    EXPECT_FALSE(w.controller->GetHarpoonBtn->activeSelf());
    EXPECT_TRUE(w.player->goUpgradeBtn->activeSelf());
    EXPECT_EQ(w.cameras->Camera(CameraManager::kIdleCamera)->priority, 10);
    // A press that restarted the return would put off the end, and Idle might not be reached
    // within the quarter second below.
    w.controller->GetHarpoon();  // a second press while it comes back changes nothing
    w.Seconds(0.25);
    EXPECT_EQ(w.controller->phase(), Phase::Idle);
    EXPECT_NEAR(glm::distance(w.HarpoonT()->position(), w.Rest()), 0.0f, 1e-4f);
    EXPECT_NEAR(w.HarpoonT()->eulerAngles().z, 200.0f, 1e-3f);
    EXPECT_TRUE(w.controller->harpoonRig->isKinematic);
    EXPECT_FLOAT_EQ(w.RopeLength(), w.controller->length);
    EXPECT_FALSE(w.controller->ShotParticle->activeSelf());
    EXPECT_TRUE(w.uiParents->activeSelf());
    EXPECT_TRUE(w.movePanel->activeSelf());
    EXPECT_FALSE(w.panelBack->activeSelf());
    // Home and kinematic: it stays put.
    w.Seconds(1.0);
    EXPECT_NEAR(glm::distance(w.HarpoonT()->position(), w.Rest()), 0.0f, 1e-4f);
}

TEST(ControllerRetrieve, TripWithACatchOpensTheCatchPanelAndGivesTheFishBack) {
    ShotWorld w;
    w.Build();
    w.Settle();
    // Plenty of money, so the upgrade button staying hidden at the haul-in is due to the catch and
    // not to the price.
    w.gm->Money = 1000;
    w.gm->currentFishLv1Count = 5;
    w.Throw({0.0f, 0.0f}, 60);
    Fish* fish = w.HandOut(4, w.HarpoonT()->position() + glm::vec3(0.0f, -2.0f, 0.0f));
    // Counted after the fish was handed out, so one more idle fish at the end means that this one
    // went back to the pool.
    const int idle = w.IdleFish(4);
    w.CatchOnHarpoon(*fish);
    RunWhile(w, Phase::Flying);
    w.controller->GetHarpoon();
    EXPECT_FALSE(w.player->goUpgradeBtn->activeSelf()) << "the catch is still in the bag at the haul-in";
    w.Seconds(0.25);
    EXPECT_EQ(w.controller->phase(), Phase::Idle);
    EXPECT_TRUE(w.panelBack->activeSelf());
    EXPECT_FALSE(w.uiParents->activeSelf()) << "the catch panel takes over";
    EXPECT_TRUE(w.movePanel->activeSelf());
    EXPECT_TRUE(w.player->FishList.empty());
    EXPECT_EQ(w.player->LastFishMaxLevel, 1);
    EXPECT_EQ(w.IdleFish(4), idle + 1);
    EXPECT_EQ(w.gm->currentFishLv1Count, 4);
    EXPECT_FALSE(fish->gameObject()->activeSelf());
}

// ---- The bait shot ----

TEST(ControllerBait, BaitShotCatchesNothingAndTheReelLetsTheBaitGoWhereTheHarpoonIs) {
    ShotWorld w;
    w.Build({}, [](engine::Prefs& p) { p.SetInt("POWER", 20); });
    w.Settle();
    w.gm->EquipBait(3);
    ASSERT_TRUE(w.gm->IsBait);
    // Kept now because reeling in empties the list, while the bait object lives on and is examined
    // afterwards.
    engine::GameObject* bait = w.gm->baitList().front();
    w.Throw({0.0f, 0.0f}, 61);
    EXPECT_EQ(w.controller->phase(), Phase::BaitFlight);
    EXPECT_FALSE(w.controller->isHarpoonActive);
    EXPECT_TRUE(w.controller->GetHarpoonBtn->activeSelf()) << "the reel is up for the whole bait flight";
    w.Seconds(0.4);  // part of the 1.05 s flight
    const glm::vec3 harpoonAt = w.HarpoonT()->position();
    const glm::vec3 baitAt = bait->transform()->position();
    // Makes sure that the bait really travelled. Otherwise the checks on where it is let go would
    // also pass for a bait that stayed at the boat.
    ASSERT_LT(baitAt.y, -4.0f) << "the bait went out with the harpoon";
    w.controller->GetHarpoon();
    EXPECT_FALSE(w.gm->IsBait);
    EXPECT_TRUE(w.gm->baitList().empty());
    EXPECT_EQ(bait->transform()->parent(), w.pool->OpParents->transform());
    EXPECT_NEAR(glm::distance(bait->transform()->position(), baitAt), 0.0f, 1e-4f);
    // The flight stopped where the reel was pressed: from here the harpoon only rises to the boat.
    float lowest = harpoonAt.y;
    // The lowest point is tracked frame by frame over 0.2 s, since a flight still running beside
    // the return could dip down and be back up by the end.
    for (int i = 0; i < 12; ++i) {
        w.Frames(1);
        lowest = std::min(lowest, w.HarpoonT()->position().y);
    }
    EXPECT_NEAR(lowest, harpoonAt.y, 0.05f);
    EXPECT_EQ(bait->transform()->eulerAngles().z, 0.0f);
    EXPECT_TRUE(bait->GetComponent<Bait>()->counting());
    w.Seconds(0.1);
    EXPECT_EQ(w.controller->phase(), Phase::Idle);
    EXPECT_TRUE(w.uiParents->activeSelf()) << "a bait shot brings no catch back";
    EXPECT_TRUE(bait->activeInHierarchy()) << "the bait stays out where it was let go";
}

TEST(ControllerBait, LandedBaitShotShowsTheNote) {
    ShotWorld w;
    w.Build();
    w.Settle();
    w.gm->EquipBait(2);
    w.Throw({0.0f, 0.0f}, 60);
    // A bait shot has its own phase in the air but ends in the same Hanging phase as a plain one.
    // The note tells them apart: after a plain shot it stays hidden.
    RunWhile(w, Phase::BaitFlight);
    EXPECT_EQ(w.controller->phase(), Phase::Hanging);
    EXPECT_TRUE(w.controller->baitSetText->activeSelf());
    w.controller->GetHarpoon();
    EXPECT_FALSE(w.controller->baitSetText->activeSelf());
    EXPECT_FALSE(w.gm->IsBait);
}

}  // namespace
