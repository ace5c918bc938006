#pragma once
// The camera director: owns the game's four virtual cameras and decides which one the player sees.
// It plays the opening move when the game starts (the screens hidden, a wide high view zooming in
// and moving down onto the idle view), switches between the idle, hunt-ready and shot views as the
// controller asks, makes the shot view follow the equipped harpoon, pulls the hunt-ready view back as
// the harpoon's power grows, and shakes or zooms the shot view.
//
// Selecting a camera gives it priority 10 and every other camera 0; the engine's camera brain shows
// the highest priority and blends between views.

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Transform;
namespace camera {
class VirtualCamera;
}
}  // namespace engine

class UiManager;

class CameraManager : public engine::Cloneable<CameraManager> {
public:
    // Cameras by index in CameraList.
    static constexpr int kIdleCamera = 0;       ///< the view between shots; the opening ends on it
    static constexpr int kHuntReadyCamera = 1;  ///< while aiming; pulled back by HuntCameraSizeSetting
    static constexpr int kShotCamera = 2;       ///< follows the harpoon in flight; shakes and zooms
    static constexpr int kOpeningCamera = 3;    ///< the opening move; the scene starts it highest
    static constexpr int kSelectedPriority = 10;
    static constexpr int kOtherPriority = 0;

    // The opening.
    static constexpr float kOpeningDelay = 0.5f;        ///< real seconds before the move and zoom begin
    static constexpr float kOpeningMoveSeconds = 3.0f;  ///< scaled seconds of the move onto the idle view
    static constexpr float kOpeningZoomDelay = 1.0f;    ///< real seconds after the zoom routine begins
    static constexpr float kOpeningZoomFrom = 100.0f;   ///< degrees
    /// Degrees; the zoom stops at the first value at or below it.
    static constexpr float kOpeningZoomTo = 60.0f;
    static constexpr float kOpeningZoomSpeed = 20.0f;  ///< degrees per scaled second
    // The shot zoom.
    static constexpr float kShotZoomFrom = 40.0f;   ///< degrees
    static constexpr float kShotZoomTo = 60.0f;     ///< degrees; the zoom ends exactly here
    static constexpr float kShotZoomSpeed = 15.0f;  ///< degrees per scaled second
    static constexpr float kShotZoomDelay = 0.5f;   ///< real seconds at the narrow lens first

    std::vector<engine::camera::VirtualCamera*> CameraList;  ///< the four cameras by index (scene-set)
    /// The rope simulation (scene-set); the scene starts it hidden and the opening's end shows it.
    engine::GameObject* solver = nullptr;

    const char* TypeName() const override { return "CameraManager"; }
    void Fields(engine::FieldVisitor& v) override;

    /// Start-up (called by the hub): begins the opening routine StartCameraEffet.
    void Initialized();
    /// Selects camera 0.
    void ActiveIdleCamera();
    /// Selects camera 1.
    void ActiveHuntReadyCamera();
    /// Selects camera 2.
    void ActiveShotCamera();
    /// Camera 2 follows `target` (the equipped harpoon; nullptr: it stays where it is).
    void ShotCameraTarget(engine::Transform* target);
    /// Camera 1's follow offset := (0, -0.5 power - 5, -20 - power); `power` is the harpoon power - 10.
    void HuntCameraSizeSetting(float power);
    /// Begins one shake of camera 2: amplitude gain `power`, frequency gain `time`, for `time` real
    /// seconds; then the frequency gain returns to 0 (the amplitude stays).
    void ShotCameraShake(float power, float time);
    /// Begins the shot-camera zoom routine ShotCameraZoomInOut.
    void ShotCameraZoom();
    /// Gives camera `index` priority 10 and every other camera 0 (an index outside the list leaves all at 0).
    void CameraActive(int index);

    /// The opening: screens off, wait, zoom in and move camera 3 onto camera 0, then hand over.
    engine::Routine StartCameraEffet();
    /// Camera 3's lens from 100 down to the first value at or below 60, in scaled time.
    engine::Routine StartZoomIn();
    /// Sets camera 2's gains, waits `time` real seconds, then stills the frequency (see ShotCameraShake).
    engine::Routine ShotCameraShakeSetting(float power, float time);
    /// Camera 2's lens to 40, then widening back to exactly 60 in scaled time.
    engine::Routine ShotCameraZoomInOut();

    /// True from start-up until the opening move has handed over to the idle view.
    bool InOpening() const { return inOpening_; }

    /// Camera `index`, or nullptr when the list has none there.
    engine::camera::VirtualCamera* Camera(int index) const;

private:
    /// End of the opening move: the idle view takes over, the screens and the rope come back.
    void OpeningMoveDone();
    static UiManager* Ui();

    bool inOpening_ = false;
};

/// The state dump's `cameras`: per camera {index, priority, fieldOfView, position [x, y, z],
/// noise {amplitudeGain, frequencyGain}}; a missing camera appears as null.
nlohmann::json DumpCameras(const CameraManager& manager);
