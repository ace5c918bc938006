// The camera module: which virtual camera the brain shows, how it blends, where a camera stands, how
// its noise moves, and that none of it allocates once running.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

#include "TestAllocations.h"

namespace {

using engine::camera::CameraBrain;
using engine::camera::VirtualCamera;

using test_allocations::AllocationsDuring;

void* volatile gSink = nullptr;

/// A scene with a render camera driven by a brain, and a helper to add virtual cameras.
struct CameraScene {
    engine::Engine e{true, 1};
    engine::Scene& scene = e.NewScene("cameras");
    engine::GameObject* view = scene.CreateObject("Main Camera");
    engine::render::Camera* output = view->AddComponent<engine::render::Camera>();
    CameraBrain* brain = view->AddComponent<CameraBrain>();

    VirtualCamera* Add(const std::string& name, glm::vec3 position, float fov, int priority) {
        engine::GameObject* obj = scene.CreateObject(name);
        obj->transform()->localPosition = position;
        auto* cam = obj->AddComponent<VirtualCamera>();
        cam->fieldOfView = fov;
        cam->priority = priority;
        return cam;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.RunFrame(1.0 / 60.0);
    }
    glm::vec3 Shown() const { return view->transform()->position(); }
    std::string Live() const {
        const VirtualCamera* live = brain->ActiveVirtualCamera();
        return live ? live->gameObject()->name : "(none)";
    }
};

/// Moves its object along x every Update, as a boat or a harpoon would.
class Drifter : public engine::Cloneable<Drifter> {
public:
    const char* TypeName() const override { return "Drifter"; }
    glm::vec3 step{0.5f, -0.25f, 0.0f};

protected:
    void Update() override { transform()->localPosition += step; }
};

TEST(CameraBrain, ShowsTheHighestPriorityEnabledCameraAndTheNewestOnATie) {
    CameraScene s;
    s.brain->defaultBlend = 0.0f;  // cuts, so each step shows its camera at once
    VirtualCamera* a = s.Add("a", {1, 0, -10}, 50, 5);
    VirtualCamera* b = s.Add("b", {2, 0, -11}, 55, 7);
    VirtualCamera* c = s.Add("c", {3, 0, -12}, 65, 7);
    c->SetEnabled(false);

    struct Step {
        const char* what;
        void (*change)(VirtualCamera* a, VirtualCamera* b, VirtualCamera* c);
        const char* live;
    };
    const Step steps[] = {
        {"the higher priority wins", [](VirtualCamera*, VirtualCamera*, VirtualCamera*) {}, "b"},
        {"raising a priority takes over",
         [](VirtualCamera* a, VirtualCamera*, VirtualCamera*) { a->priority = 9; }, "a"},
        {"a disabled camera is never shown",
         [](VirtualCamera* a, VirtualCamera*, VirtualCamera*) { a->SetEnabled(false); }, "b"},
        {"a tie goes to the camera enabled last",
         [](VirtualCamera*, VirtualCamera*, VirtualCamera* c) { c->SetEnabled(true); }, "c"},
        {"enabling again counts as newest",
         [](VirtualCamera* a, VirtualCamera*, VirtualCamera*) {
             a->priority = 7;
             a->SetEnabled(true);
         },
         "a"},
        {"a camera on an inactive object is never shown",
         [](VirtualCamera* a, VirtualCamera*, VirtualCamera*) { a->gameObject()->SetActive(false); }, "c"},
        {"a negative priority still beats having none",
         [](VirtualCamera*, VirtualCamera* b, VirtualCamera* c) {
             c->SetEnabled(false);
             b->priority = -3;
         },
         "b"},
    };
    for (const Step& step : steps) {
        step.change(a, b, c);
        s.Frames(1);
        EXPECT_EQ(s.Live(), step.live) << step.what;
        const VirtualCamera* live = s.brain->ActiveVirtualCamera();
        ASSERT_NE(live, nullptr) << step.what;
        EXPECT_EQ(s.Shown(), live->transform()->position()) << step.what;
        EXPECT_EQ(s.output->fieldOfView, live->fieldOfView) << step.what;
    }

    // With no camera left the view stays where it was.
    const glm::vec3 before = s.Shown();
    b->SetEnabled(false);
    s.Frames(2);
    EXPECT_EQ(s.Shown(), before);
    EXPECT_EQ(s.output->fieldOfView, 55.0f);
}

TEST(CameraBrain, BlendEasesInAndOutOnRealTimeAndLandsExactlyOnTheNewCamera) {
    CameraScene s;
    ASSERT_FLOAT_EQ(s.brain->defaultBlend, 0.6f);
    VirtualCamera* a = s.Add("a", {0, 0, -10}, 60, 10);
    VirtualCamera* b = s.Add("b", {12, 0, -22}, 40, 0);
    s.Frames(1);
    EXPECT_EQ(s.Shown(), glm::vec3(0, 0, -10));  // the first view is a cut: there is nothing to blend from
    EXPECT_FALSE(s.brain->IsBlending());

    s.e.time.SetTimeScale(0.0f);  // paused: the blend still runs on real time
    b->priority = 20;
    s.Frames(1);
    EXPECT_EQ(s.Live(), "b");
    EXPECT_TRUE(s.brain->IsBlending());
    EXPECT_EQ(s.Shown(), glm::vec3(0, 0, -10));  // the change starts from the view on screen

    float progress[37] = {};
    for (int i = 1; i <= 36; ++i) {
        s.Frames(1);
        progress[i] = s.Shown().x / 12.0f;
        EXPECT_GE(progress[i], progress[i - 1]) << i;
    }
    EXPECT_LT(progress[6], 0.1f / 0.6f * 0.5f);  // eases in: well behind a straight line early on
    EXPECT_NEAR(progress[18], 0.5f, 1e-3f);      // half way in time is half way in view
    EXPECT_GT(progress[30], 30.0f / 36.0f);      // eases out: ahead of a straight line late
    EXPECT_NEAR(s.output->fieldOfView, 40.0f, 0.05f);

    s.Frames(1);  // past 0.6 s whatever the rounding of the frame sum
    EXPECT_FALSE(s.brain->IsBlending());
    EXPECT_EQ(s.Shown(), b->transform()->position());
    EXPECT_EQ(s.output->fieldOfView, 40.0f);
    (void)a;
}

TEST(CameraBrain, AChangeDuringABlendStartsFromTheViewOnScreen) {
    CameraScene s;
    VirtualCamera* a = s.Add("a", {0, 0, -10}, 60, 10);
    VirtualCamera* b = s.Add("b", {12, 6, -22}, 40, 0);
    s.Frames(1);
    b->priority = 20;
    s.Frames(10);
    const glm::vec3 midway = s.Shown();
    const float midwayFov = s.output->fieldOfView;
    ASSERT_GT(midway.x, 0.0f);
    ASSERT_LT(midway.x, 12.0f);

    a->priority = 30;  // back before the first blend has finished
    s.Frames(1);
    EXPECT_EQ(s.Shown(), midway);
    EXPECT_EQ(s.output->fieldOfView, midwayFov);
    s.Frames(36);
    EXPECT_EQ(s.Shown(), glm::vec3(0, 0, -10));
    EXPECT_EQ(s.output->fieldOfView, 60.0f);

    // The live camera leaving blends to the next one too, from where the view is.
    a->SetEnabled(false);
    s.Frames(1);
    EXPECT_EQ(s.Live(), "b");
    EXPECT_TRUE(s.brain->IsBlending());
    EXPECT_EQ(s.Shown(), glm::vec3(0, 0, -10));
}

TEST(VirtualCamera, StandsOnWhatItFollowsPlusTheOffsetInTheSameFrame) {
    CameraScene s;
    s.brain->defaultBlend = 0.0f;
    engine::GameObject* dock = s.scene.CreateObject("Dock");
    dock->transform()->localPosition = {100, 0, 0};
    engine::GameObject* boat = s.scene.CreateObject("Boat", dock);  // world placement through a parent
    boat->transform()->localPosition = {2, 1, 0};
    auto* drift = boat->AddComponent<Drifter>();

    VirtualCamera* cam = s.Add("follower", {0, 0, 0}, 60, 10);
    cam->follow = boat->transform();
    cam->followOffset = {5, -6, -20};
    for (int i = 0; i < 3; ++i) {
        s.Frames(1);
        const glm::vec3 want = boat->transform()->position() + glm::vec3(5, -6, -20);
        EXPECT_EQ(cam->transform()->position(), want) << i;  // moved this frame, followed this frame
        EXPECT_EQ(cam->BasePosition(), want) << i;
        EXPECT_EQ(s.Shown(), want) << i;
    }
    EXPECT_FLOAT_EQ(boat->transform()->position().x, 102.0f + 3 * drift->step.x);

    // Read between frames (a tween taking the camera's place as its end), the place is already current.
    boat->transform()->localPosition = {-50, -2, 0};
    EXPECT_EQ(cam->BasePosition(), glm::vec3(50, -2, 0) + glm::vec3(5, -6, -20));

    cam->followOffset = {0, -30, -70};  // an offset change applies on the next frame
    s.Frames(1);
    EXPECT_EQ(s.Shown(), boat->transform()->position() + glm::vec3(0, -30, -70));

    // Without a follow target the camera stays on its own transform, wherever that was moved.
    cam->follow = nullptr;
    cam->transform()->SetPosition({-4, 3, -15});
    s.Frames(2);
    EXPECT_EQ(s.Shown(), glm::vec3(-4, 3, -15));
}

TEST(VirtualCamera, NoiseGainsScaleTheShakeOnRealTimeAndFrequencyZeroFreezesIt) {
    CameraScene s;
    s.brain->defaultBlend = 0.0f;
    VirtualCamera* one = s.Add("one", {0, 0, -20}, 60, 10);
    VirtualCamera* three = s.Add("three", {0, 0, -20}, 60, 0);
    for (VirtualCamera* c : {one, three}) c->noise.frequencyGain = 0.5f;
    one->noise.amplitudeGain = 1.0f;
    three->noise.amplitudeGain = 3.0f;

    s.e.time.SetTimeScale(0.0f);  // the shake runs on real time, paused or not
    s.Frames(60);
    EXPECT_NEAR(one->noiseTime(), 0.5, 1e-4);  // one real second at frequency gain 0.5
    const glm::vec3 shake = one->NoiseOffset();
    EXPECT_GT(glm::length(glm::vec2(shake)), 1e-3f);
    EXPECT_NE(shake.z, 0.0f);  // roll is its own channel
    EXPECT_NE(shake.x, shake.y);
    const glm::vec3 tripled = three->NoiseOffset();
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(tripled[axis], 3.0f * shake[axis], 1e-5f) << axis;
    // What is shown is the camera's place plus the shake, tilted by the roll.
    EXPECT_EQ(s.Shown(), glm::vec3(shake.x, shake.y, -20.0f));
    EXPECT_NEAR(s.view->transform()->worldRotationZ(), shake.z, 1e-4f);

    // Frequency 0: the shake holds still where it is, though the amplitude stays.
    one->noise.frequencyGain = 0.0f;
    s.Frames(1);
    const glm::vec3 frozen = one->NoiseOffset();
    s.Frames(30);
    EXPECT_EQ(one->NoiseOffset(), frozen);
    EXPECT_EQ(s.Shown(), glm::vec3(frozen.x, frozen.y, -20.0f));

    // Amplitude 0: no shake at all, whatever the frequency.
    one->noise.amplitudeGain = 0.0f;
    one->noise.frequencyGain = 4.0f;
    s.Frames(10);
    EXPECT_EQ(one->NoiseOffset(), glm::vec3(0.0f));
    EXPECT_EQ(s.Shown(), glm::vec3(0, 0, -20));
}

TEST(CameraBrain, NothingAllocatesPerFrame) {
    CameraScene s;
    // A rig like the game's: two cameras on a moving boat, a shaking one, a wide one, blends under way.
    engine::GameObject* boat = s.scene.CreateObject("Boat");
    boat->AddComponent<Drifter>();
    VirtualCamera* cams[4] = {s.Add("idle", {}, 60, 0), s.Add("aim", {}, 60, 0),
                              s.Add("shot", {0, 0, -24}, 60, 0), s.Add("wide", {5, 10, -28}, 100, 20)};
    cams[0]->follow = cams[1]->follow = boat->transform();
    cams[2]->noise = {10.0f, 0.5f, {}};
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            if (i % 20 == 0)
                for (int k = 0; k < 4; ++k) cams[k]->priority = (i / 20 + k) % 4 == 0 ? 10 : 0;
            s.e.RunFrame(1.0 / 60.0);
        }
    };
    frames(120);  // warm-up

    const long long probe = AllocationsDuring([] {
        gSink = ::operator new(16);
        ::operator delete(gSink);
    });
    if (probe == 0) GTEST_SKIP() << "allocations cannot be counted in this build";
    EXPECT_EQ(AllocationsDuring([&] { frames(600); }), 0);
    EXPECT_EQ(AllocationsDuring([&] {
                  for (int i = 0; i < 600; ++i) s.e.cameras.AfterLateUpdate();
              }),
              0);
}

}  // namespace
