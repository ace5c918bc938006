/*
 * Writes priorities, lenses, follow settings and noise gains into the virtual cameras; the methods
 * hold no view state beyond the opening flag. Initialized starts the opening routine, which starts
 * the zoom routine beside a position tween, and the tween's completion hands over to the idle
 * view. Shake and zoom routines for the shot view run on their own and may overlap. The waits
 * count real time while the lens steps use deltaTime, so a slowed game stretches the zooms but not
 * their delays. Each step looks its camera up by index and skips a missing one.
 */
#include "game/hunting/CameraManager.h"

#include <nlohmann/json.hpp>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/scene/Fields.h"
#include "game/hub/GameManager.h"
#include "game/progress/UiManager.h"

using engine::camera::VirtualCamera;

// Looked up at each use, so callers must expect nullptr while there is no hub.
UiManager* CameraManager::Ui() {
    return GameManager::instance ? GameManager::instance->uiManager : nullptr;
}

VirtualCamera* CameraManager::Camera(int index) const {
    // The sign is tested before the cast, which would turn -1 into a huge index. A null entry
    // inside the list also comes back as nullptr, so callers test only the result.
    if (index < 0 || static_cast<std::size_t>(index) >= CameraList.size()) return nullptr;
    return CameraList[static_cast<std::size_t>(index)];
}

void CameraManager::Initialized() {
    // Set before the routine starts, so InOpening also covers the delay ahead of the move.
    inOpening_ = true;
    StartRoutine(StartCameraEffet());
}

void CameraManager::ActiveIdleCamera() {
    CameraActive(kIdleCamera);
}
void CameraManager::ActiveHuntReadyCamera() {
    CameraActive(kHuntReadyCamera);
}
void CameraManager::ActiveShotCamera() {
    CameraActive(kShotCamera);
}

void CameraManager::CameraActive(int index) {
    for (std::size_t i = 0; i < CameraList.size(); ++i)
        if (VirtualCamera* c = CameraList[i])
            c->priority = static_cast<int>(i) == index ? kSelectedPriority : kOtherPriority;
}

void CameraManager::ShotCameraTarget(engine::Transform* target) {
    if (VirtualCamera* c = Camera(kShotCamera)) c->follow = target;
}

void CameraManager::HuntCameraSizeSetting(float power) {
    // A harpoon power of 30 arrives here as 20 and gives the offset (0, -15, -40).
    if (VirtualCamera* c = Camera(kHuntReadyCamera))
        c->followOffset = {0.0f, -0.5f * power - 5.0f, -20.0f - power};
}

void CameraManager::ShotCameraShake(float power, float time) {
    StartRoutine(ShotCameraShakeSetting(power, time));
}

void CameraManager::ShotCameraZoom() {
    StartRoutine(ShotCameraZoomInOut());
}

engine::Routine CameraManager::StartCameraEffet() {
    if (UiManager* ui = Ui()) {
        ui->UIALLOFF();
        ui->MovePanelOFF();
    }
    co_await engine::WaitRealSeconds{kOpeningDelay};
    // Runs beside the move. At normal speed the zoom waits 1 s and then needs 40 degrees at 20 per
    // second, 2 s more, so it ends about when the 3 s move does.
    StartRoutine(StartZoomIn());
    VirtualCamera* opening = Camera(kOpeningCamera);
    const VirtualCamera* idle = Camera(kIdleCamera);
    if (!opening || !idle) {
        // Without the two cameras there is no move to watch; the game must still come up.
        log().Warning(
            "CameraManager: CameraList needs the idle (0) and opening (3) cameras; opening skipped");
        OpeningMoveDone();
        co_return;
    }
    engine()
        .tweens.Move(opening->transform(), idle->BasePosition(), kOpeningMoveSeconds)
        .SetEase(engine::Ease::InOutQuart)
        .OnComplete([this] { OpeningMoveDone(); });
}

// Reached from the tween's completion and from the skipped opening alike, so the screens and the
// rope return in both cases.
void CameraManager::OpeningMoveDone() {
    inOpening_ = false;
    CameraActive(kIdleCamera);
    if (UiManager* ui = Ui()) {
        ui->UIALLON();
        ui->MovePanelON();
    }
    if (solver) solver->SetActive(true);
}

engine::Routine CameraManager::StartZoomIn() {
    co_await engine::WaitRealSeconds{kOpeningZoomDelay};
    float view = kOpeningZoomFrom;
    // The test sits at the top of each frame, so the last value written is the first one at or below
    // the end value: at most one frame's step past it, never rounded back.
    while (view > kOpeningZoomTo) {
        view -= kOpeningZoomSpeed * engine().time.deltaTime;
        if (VirtualCamera* c = Camera(kOpeningCamera)) c->fieldOfView = view;
        co_await engine::WaitFrame{};
    }
}

engine::Routine CameraManager::ShotCameraShakeSetting(float power, float time) {
    if (VirtualCamera* c = Camera(kShotCamera)) {
        c->noise.frequencyGain = time;
        c->noise.amplitudeGain = power;
    }
    co_await engine::WaitRealSeconds{time};
    // Overlapping shakes share the gains: whichever ends first stills them all.
    if (VirtualCamera* c = Camera(kShotCamera)) c->noise.frequencyGain = 0.0f;
}

engine::Routine CameraManager::ShotCameraZoomInOut() {
    float zoom = kShotZoomFrom;
    if (VirtualCamera* c = Camera(kShotCamera)) c->fieldOfView = zoom;
    co_await engine::WaitRealSeconds{kShotZoomDelay};
    // The inclusive test lets the last step pass the end value; the assignment after the loop
    // removes that excess.
    while (zoom <= kShotZoomTo) {
        zoom += kShotZoomSpeed * engine().time.deltaTime;
        if (VirtualCamera* c = Camera(kShotCamera)) c->fieldOfView = zoom;
        co_await engine::WaitFrame{};
    }
    // With 0.1 s frames each step is 1.5 degrees: the loop writes 59.5, then 61, and this line
    // settles the lens on 60.
    if (VirtualCamera* c = Camera(kShotCamera)) c->fieldOfView = kShotZoomTo;
}

void CameraManager::Fields(engine::FieldVisitor& v) {
    v.Ref("solver", solver);
    v.Refs("CameraList", CameraList, engine::RefShow::RemapOnly);
}
nlohmann::json DumpCameras(const CameraManager& manager) {
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < manager.CameraList.size(); ++i) {
        const VirtualCamera* c = manager.CameraList[i];
        if (!c) {
            // A null keeps its place in the array, so an entry's position still equals its camera
            // index.
            list.push_back(nullptr);
            continue;
        }
        const glm::vec3 p = c->transform()->position();
        list.push_back(
            {{"index", i},
             {"priority", c->priority},
             {"fieldOfView", c->fieldOfView},
             {"position", {p.x, p.y, p.z}},
             {"noise",
              {{"amplitudeGain", c->noise.amplitudeGain}, {"frequencyGain", c->noise.frequencyGain}}}});
    }
    return list;
}
