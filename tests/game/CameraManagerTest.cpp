// The camera director on the game's own rig: the opening, the three views, the hunt-ready offset, the
// shake and the two zooms.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/hub/GameManager.h"
#include "game/hunting/CameraManager.h"
#include "game/progress/UiManager.h"
#include "scenes/CameraRig.h"

namespace {

using engine::camera::VirtualCamera;

/// The hub with its screens, a boat, the rope solver and the camera rig. The director is not handed
/// to the hub, so the opening starts only when a test calls Initialized.
struct Rig {
    engine::Engine e{true, 1};
    engine::GameObject* uiParents = nullptr;
    engine::GameObject* movePanel = nullptr;
    engine::GameObject* boat = nullptr;
    engine::GameObject* solver = nullptr;
    engine::camera::CameraBrain* brain = nullptr;
    CameraManager* cm = nullptr;

    Rig() {
        e.log.SetEcho(false);
        engine::Scene& scene = e.NewScene("Game");
        scene.BeginBuilding();
        engine::GameObject* view = scene.CreateObject("Main Camera");
        view->AddComponent<engine::render::Camera>();
        boat = scene.CreateObject("Player");
        // Away from the origin, so a view that ignored the boat's position would fail the checks
        // that add the boat's place to a camera's offset.
        boat->transform()->localPosition = {3, 0.5f, 0};
        solver = scene.CreateObject("Solver");
        uiParents = scene.CreateObject("UIParents");
        movePanel = scene.CreateObject("MovePanel");
        auto* ui = scene.CreateObject("Managers")->AddComponent<UiManager>();
        ui->uiParents = uiParents;
        ui->movePanel = movePanel;
        // The rig gets the boat to follow and the solver to hide. The brain is looked up on the
        // main camera only afterwards, since nothing in this constructor adds it directly.
        cm = scenes::BuildCameraRig(scene, boat, solver);
        brain = view->GetComponent<engine::camera::CameraBrain>();
        auto* gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->uiManager = ui;
        gm->Player = boat;
        scene.FinishBuilding();
    }
    VirtualCamera* Cam(int i) const { return cm->Camera(i); }
    // In list order, which the tests rely on: 0 is the idle view, 1 the hunt-ready view, 2 the
    // shot view and 3 the opening.
    std::vector<int> Priorities() const {
        std::vector<int> p;
        for (const VirtualCamera* c : cm->CameraList) p.push_back(c->priority);
        return p;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.RunFrame(1.0 / 60.0);
    }
    // Adding a half rounds to the nearest frame, so a product that falls just under a whole number
    // does not lose one: 3.4 seconds are 204 frames.
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
};

TEST(CameraManager, RigStartsOnTheWideOpeningCameraWithTheRopeHidden) {
    Rig r;
    ASSERT_EQ(r.cm->CameraList.size(), 4u);
    ASSERT_NE(r.brain, nullptr);
    const std::vector<int> p = r.Priorities();
    // The highest priority wins, so the opening camera must outrank the other three before
    // anything has been selected.
    for (int i = 0; i < 3; ++i) EXPECT_LT(p[i], p[3]) << i;
    EXPECT_EQ(r.Cam(0)->follow, r.boat->transform());
    EXPECT_EQ(r.Cam(1)->follow, r.boat->transform());
    EXPECT_FALSE(r.solver->activeSelf());
    r.Frames(1);
    EXPECT_EQ(r.brain->ActiveVirtualCamera(), r.Cam(3));
    EXPECT_GT(r.brain->CurrentState().position.y, 0.0f);                    // high above the surface
    EXPECT_GT(r.brain->CurrentState().fieldOfView, r.Cam(0)->fieldOfView);  // and wide
}

TEST(CameraManager, OpeningHidesTheScreensMovesOntoTheIdleViewAndHandsOver) {
    Rig r;
    r.cm->Initialized();
    EXPECT_FALSE(r.uiParents->activeSelf());
    EXPECT_FALSE(r.movePanel->activeSelf());

    r.Seconds(3.4);  // the screens stay hidden for the whole opening
    EXPECT_FALSE(r.uiParents->activeSelf());
    EXPECT_FALSE(r.solver->activeSelf());
    EXPECT_EQ(r.Priorities()[3], 20);

    // This brings the total to 4.0 seconds; the hand-over falls somewhere in these last 36 frames.
    r.Seconds(0.6);
    EXPECT_EQ(r.Priorities(), (std::vector<int>{10, 0, 0, 0}));
    EXPECT_TRUE(r.uiParents->activeSelf());
    EXPECT_TRUE(r.movePanel->activeSelf());
    EXPECT_TRUE(r.solver->activeSelf());
    // The opening camera ends exactly where the idle one stands, so switching between them causes
    // no jump in position.
    EXPECT_EQ(r.Cam(3)->transform()->position(), r.Cam(0)->transform()->position());
    EXPECT_EQ(r.brain->ActiveVirtualCamera(), r.Cam(0));
    r.Seconds(1.0);  // the hand-over blend has settled on the idle view
    EXPECT_EQ(r.brain->CurrentState().position, r.boat->transform()->position() + r.Cam(0)->followOffset);
}

TEST(CameraManager, OpeningZoomStopsAtTheFirstValueAtOrBelowSixty) {
    Rig r;
    r.e.time.SetTimeScale(0.7f);  // scaled steps of 0.2333 degrees: no frame lands on 60 exactly
    r.cm->Initialized();
    // The zoom must already be running when the recording starts. The search below stops at the
    // first two equal readings, so a lens still waiting would leave last at 0 and fail the
    // assertion.
    r.Seconds(1.5);
    std::vector<float> fov;
    // At 0.2333 degrees a frame, 400 frames leave room for about 93 degrees of zoom, so the end is
    // sure to be recorded.
    for (int i = 0; i < 400; ++i) {
        r.Frames(1);
        fov.push_back(r.Cam(3)->fieldOfView);
    }
    const float step = 20.0f * r.e.time.deltaTime;
    size_t last = 0;
    while (last + 1 < fov.size() && fov[last + 1] != fov[last]) ++last;
    ASSERT_GT(last, 0u);
    EXPECT_LE(fov[last], 60.0f);
    EXPECT_GT(fov[last - 1], 60.0f);
    // The overshoot is less than one step, so the final value lies between about 59.767 and 60.
    // The small extra margin allows for float rounding.
    EXPECT_GT(fov[last], 60.0f - step - 1e-4f);
    EXPECT_LT(fov[last], 60.0f - 1e-3f);  // not rounded back to 60
    EXPECT_EQ(fov.back(), fov[last]);     // and the zoom is over
}

TEST(CameraManager, SelectingACameraGivesItTenAndEveryOtherZero) {
    Rig r;
    struct Case {
        void (CameraManager::*select)();
        std::vector<int> priorities;
    };
    // Each row holds a single 10, and its index is the camera the brain must then be using. Idle
    // comes last, so it has to win the 10 back from another camera.
    const Case cases[] = {{&CameraManager::ActiveHuntReadyCamera, {0, 10, 0, 0}},
                          {&CameraManager::ActiveShotCamera, {0, 0, 10, 0}},
                          {&CameraManager::ActiveIdleCamera, {10, 0, 0, 0}}};
    for (const Case& c : cases) {
        (r.cm->*c.select)();
        EXPECT_EQ(r.Priorities(), c.priorities);
        // The brain takes up the new priorities when a frame runs, not at the moment of the call.
        r.Frames(1);
        EXPECT_EQ(r.brain->ActiveVirtualCamera(),
                  r.Cam(static_cast<int>(std::find(c.priorities.begin(), c.priorities.end(), 10) -
                                         c.priorities.begin())));
    }
    // The idle camera held 10 until here, so an index out of range clears the old selection and
    // does not keep it.
    r.cm->CameraActive(7);  // no such camera: none is selected
    EXPECT_EQ(r.Priorities(), (std::vector<int>{0, 0, 0, 0}));
    r.cm->CameraActive(-1);
    EXPECT_EQ(r.Priorities(), (std::vector<int>{0, 0, 0, 0}));
}

TEST(CameraManager, HuntCameraSizeSettingPullsTheAimingViewBackAndDown) {
    Rig r;
    struct Case {
        float power;
        glm::vec3 offset;
    };
    // The offset is y = -5 - power / 2 and z = -20 - power: power 50 gives -30 and -70. Going from
    // 50 back down to 10 shows that each setting starts from the base offset and does not add to
    // the last one.
    const Case cases[] = {{0, {0, -5, -20}}, {50, {0, -30, -70}}, {10, {0, -10, -30}}};
    for (const Case& c : cases) {
        r.cm->HuntCameraSizeSetting(c.power);
        EXPECT_EQ(r.Cam(1)->followOffset, c.offset) << c.power;
    }
    r.cm->ActiveHuntReadyCamera();
    // Time for the blend to settle; the expected offset is that of the last case, power 10.
    r.Seconds(1.0);
    EXPECT_EQ(r.brain->CurrentState().position, r.boat->transform()->position() + glm::vec3(0, -10, -30));
}

TEST(CameraManager, ShotCameraFollowsTheHarpoonAndShakesOnRealTime) {
    Rig r;
    engine::GameObject* harpoon = r.e.scene()->CreateObject("Harpoon");
    harpoon->transform()->localPosition = {8, -12, 0};
    r.cm->ShotCameraTarget(harpoon->transform());
    EXPECT_EQ(r.Cam(2)->follow, harpoon->transform());

    r.e.time.SetTimeScale(0.3f);  // slow motion must not stretch the shake
    VirtualCamera::Noise& noise = r.Cam(2)->noise;
    // The second argument serves twice, as the noise frequency and as the length in seconds: 0.2
    // sets the frequency gain and also ends the shake after 12 frames. At this time scale a scaled
    // clock would have counted only 0.06 seconds by then.
    r.cm->ShotCameraShake(5, 0.2f);
    EXPECT_FLOAT_EQ(noise.frequencyGain, 0.2f);
    EXPECT_FLOAT_EQ(noise.amplitudeGain, 5.0f);
    r.Frames(11);  // 0.183 real seconds
    EXPECT_FLOAT_EQ(noise.frequencyGain, 0.2f);
    r.Frames(1);  // 0.2
    EXPECT_FLOAT_EQ(noise.frequencyGain, 0.0f);
    EXPECT_FLOAT_EQ(noise.amplitudeGain, 5.0f);  // the amplitude stays; the shake holds still
    // A frequency of 0 freezes the noise where it is; the offset keeps its value and need not
    // return to zero.
    const glm::vec3 held = r.Cam(2)->NoiseOffset();
    r.Frames(5);
    EXPECT_EQ(r.Cam(2)->NoiseOffset(), held);

    // A target catch: the catch shake and the target shake in one frame; the first to end stills both.
    r.cm->ShotCameraShake(5, 0.2f);
    // The second call overwrites both gains but does not cancel the first call's timer. That one
    // runs out at frame 12 and zeroes the frequency, well before the 0.5 seconds are over.
    r.cm->ShotCameraShake(10, 0.5f);
    EXPECT_FLOAT_EQ(noise.amplitudeGain, 10.0f);
    EXPECT_FLOAT_EQ(noise.frequencyGain, 0.5f);
    r.Frames(12);
    EXPECT_FLOAT_EQ(noise.frequencyGain, 0.0f);
    EXPECT_FLOAT_EQ(noise.amplitudeGain, 10.0f);
    // Frame 30 in all, where the second timer ends; it finds the frequency at 0 already and leaves
    // it there.
    r.Frames(18);
    EXPECT_FLOAT_EQ(noise.frequencyGain, 0.0f);
}

TEST(CameraManager, ShotZoomNarrowsThenWidensToExactlySixty) {
    Rig r;
    r.cm->ShotCameraZoom();
    EXPECT_EQ(r.Cam(2)->fieldOfView, 40.0f);
    // 29 frames are 0.483 seconds, just short of the wait.
    r.Frames(29);  // the lens waits half a real second
    EXPECT_EQ(r.Cam(2)->fieldOfView, 40.0f);
    std::vector<float> fov;
    for (int i = 0; i < 150; ++i) {
        r.Frames(1);
        fov.push_back(r.Cam(2)->fieldOfView);
    }
    // It widens frame by frame, steps past 60 once, and the frame after puts it on 60 exactly.
    size_t top = 0;
    while (top + 1 < fov.size() && fov[top + 1] > fov[top]) ++top;
    EXPECT_GT(fov.front(), 40.0f);
    EXPECT_GT(fov[top], 60.0f);
    EXPECT_LE(fov[top - 1], 60.0f);
    // Unlike the opening zoom, which stays a little under 60, this one is put on the exact value
    // once it has gone past.
    EXPECT_EQ(fov[top + 1], 60.0f);
    EXPECT_EQ(fov.back(), 60.0f);
}

TEST(CameraManager, AnIncompleteCameraListChangesNothingAndTheGameStillComesUp) {
    Rig r;
    // Only the list is shortened, so indices 2 and 3 no longer exist for the director. The calls
    // below must cope with that and not read past the end.
    r.cm->CameraList.resize(2);  // no shot or opening camera
    r.cm->ActiveShotCamera();
    EXPECT_EQ(r.cm->CameraList[0]->priority, 0);
    r.cm->ShotCameraShake(5, 0.2f);
    r.cm->ShotCameraZoom();
    r.cm->ShotCameraTarget(r.boat->transform());
    r.cm->Initialized();
    EXPECT_FALSE(r.uiParents->activeSelf());
    // The full opening takes more than 3.4 seconds. Without its camera the screens, the rope and
    // the idle view must be there within one, or the player would be left with hidden controls.
    r.Seconds(1.0);
    EXPECT_TRUE(r.uiParents->activeSelf());
    EXPECT_TRUE(r.solver->activeSelf());
    EXPECT_EQ(r.cm->CameraList[0]->priority, 10);
    EXPECT_TRUE(r.e.log.Contains("opening skipped", engine::LogLevel::Warning));
}

TEST(CameraManager, DumpListsEveryCameraByIndex) {
    Rig r;
    r.cm->ShotCameraShake(5, 0.2f);
    // One frame is well inside the shake's 0.2 seconds, so the dump still shows the frequency gain
    // before it drops to 0.
    r.Frames(1);
    const nlohmann::json d = DumpCameras(*r.cm);
    ASSERT_EQ(d.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d[i]["index"], i);
        EXPECT_EQ(d[i]["priority"], r.Cam(i)->priority);
        EXPECT_EQ(d[i]["fieldOfView"], r.Cam(i)->fieldOfView);
        const glm::vec3 p = r.Cam(i)->transform()->position();
        EXPECT_EQ(d[i]["position"], nlohmann::json({p.x, p.y, p.z}));
    }
    EXPECT_EQ(d[2]["noise"]["amplitudeGain"], 5.0f);
    EXPECT_EQ(d[2]["noise"]["frequencyGain"], 0.2f);
    // No view has been selected in this test, so the opening camera still has its starting
    // priority.
    EXPECT_EQ(d[3]["priority"], 20);
}

}  // namespace
