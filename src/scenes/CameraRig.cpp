#include "scenes/CameraRig.h"

#include <glm/glm.hpp>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/hunting/CameraManager.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::camera::NoiseProfile;
using engine::camera::VirtualCamera;

// Idle view (camera 0), relative to the boat.
/// Nearer than the aiming view, so the fish under the surface are drawn big enough to read (about a
/// quarter larger than from 20 units back), and only as far ahead of the boat as keeps the largest
/// boat's stern and the fisher's raised harpoon inside the left edge on a 9:16 screen: the view is
/// 16 x tan 30 x 1080 / 1920 = 5.2 units either side, the largest hull 3.7 behind the boat's middle.
/// The boat sits lower than the top third so the target card does not cover the fisher.
constexpr glm::vec3 kIdleOffset{1.2f, -3.0f, -16.0f};
/// Where the opening zoom ends, so the hand-over from the opening camera does not jump.
constexpr float kIdleFieldOfView = 60.0f;

// Hunt-ready view (camera 1), relative to the boat.
/// What HuntCameraSizeSetting(0) gives; the player's harpoon setting replaces it at start.
constexpr glm::vec3 kHuntReadyOffset{0.0f, -5.0f, -20.0f};
/// The idle view's lens: starting to aim only moves the camera, it does not zoom.
constexpr float kHuntReadyFieldOfView = 60.0f;

// Shot view (camera 2), relative to the harpoon once one is equipped.
/// The harpoon centred, a little further back than the idle view so the fish around it show.
constexpr glm::vec3 kShotOffset{0.0f, 0.0f, -24.0f};
/// The lens the shot zoom returns to.
constexpr float kShotFieldOfView = 60.0f;
/// Shake shape: a few tenths of a unit at the catch gains (5 and 10), fast enough to read as a jolt
/// when the frequency gain is only 0.2 to 0.5; the three rates never fall into step.
constexpr NoiseProfile kShotNoise{{0.04f, 23.0f}, {0.04f, 29.7f}, {0.25f, 17.9f}};

// Opening view (camera 3), in the world.
/// High above the surface: mostly sky, the sea's top below, the boat small in the middle.
constexpr glm::vec3 kOpeningStart{kIdleOffset.x, 10.0f, -28.0f};
/// Where the opening zoom starts, so its first frame does not jump.
constexpr float kOpeningFieldOfView = 100.0f;
/// Above the 10 of a selected camera, so the game opens on this view.
constexpr int kOpeningPriority = 20;

/// Long enough to read as one camera move, short enough not to hold up the aim.
constexpr float kBlendSeconds = 0.6f;

VirtualCamera* MakeCamera(engine::Scene& scene, GameObject* parent, const char* name,
                          engine::Transform* follow, glm::vec3 offsetOrPosition, float fieldOfView,
                          int priority) {
    GameObject* obj = scene.CreateObject(name, parent);
    auto* cam = obj->AddComponent<VirtualCamera>();
    cam->follow = follow;
    if (follow) {
        cam->followOffset = offsetOrPosition;
        obj->transform()->SetPosition(follow->position() + offsetOrPosition);
    } else {
        obj->transform()->SetPosition(offsetOrPosition);
    }
    cam->fieldOfView = fieldOfView;
    cam->priority = priority;
    return cam;
}

}  // namespace

CameraManager* BuildCameraRig(engine::Scene& scene, GameObject* boat, GameObject* solver) {
    engine::Transform* boatT = boat ? boat->transform() : nullptr;
    GameObject* root = scene.CreateObject("CameraRig");

    VirtualCamera* idle = MakeCamera(scene, root, "IdleCamera", boatT, kIdleOffset, kIdleFieldOfView, 0);
    VirtualCamera* huntReady =
        MakeCamera(scene, root, "HuntReadyCamera", boatT, kHuntReadyOffset, kHuntReadyFieldOfView, 0);
    // Until a harpoon is equipped the shot camera waits on the idle view, so showing it early looks right.
    const glm::vec3 idleAt = (boatT ? boatT->position() : glm::vec3(0.0f)) + kIdleOffset;
    VirtualCamera* shot = MakeCamera(scene, root, "ShotCamera", nullptr, idleAt, kShotFieldOfView, 0);
    shot->followOffset = kShotOffset;
    shot->noise.profile = kShotNoise;
    VirtualCamera* opening = MakeCamera(scene, root, "OpeningCamera", nullptr, kOpeningStart,
                                        kOpeningFieldOfView, kOpeningPriority);

    // The brain belongs on the object that renders; a scene without one gets a plain render camera.
    engine::render::Camera* output = engine::render::Camera::FindActive(scene);
    if (!output) output = scene.CreateObject("Main Camera")->AddComponent<engine::render::Camera>();
    auto* brain = output->gameObject()->GetComponent<engine::camera::CameraBrain>();
    if (!brain) brain = output->gameObject()->AddComponent<engine::camera::CameraBrain>();
    brain->defaultBlend = kBlendSeconds;
    brain->blendEase = engine::Ease::InOutCubic;

    auto* manager = root->AddComponent<CameraManager>();
    manager->CameraList = {idle, huntReady, shot, opening};
    manager->solver = solver;
    if (solver) solver->SetActive(false);  // the rope simulation starts when the opening ends

    engine::Operations& ops = scene.engine().operations;
    ops.Register("CameraManager.ActiveIdleCamera", [manager] { manager->ActiveIdleCamera(); });
    ops.Register("CameraManager.ActiveHuntReadyCamera", [manager] { manager->ActiveHuntReadyCamera(); });
    ops.Register("CameraManager.ActiveShotCamera", [manager] { manager->ActiveShotCamera(); });
    ops.Register("CameraManager.ShotCameraZoom", [manager] { manager->ShotCameraZoom(); });
    ops.Register("CameraManager.HuntCameraSizeSetting", [manager](std::optional<int> power) {
        manager->HuntCameraSizeSetting(static_cast<float>(power.value_or(0)));
    });
    return manager;
}

}  // namespace scenes
