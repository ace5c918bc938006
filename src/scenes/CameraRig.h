#pragma once
// The game's camera rig: the four virtual cameras the camera director switches between, the brain on
// the render camera and the director itself, with their placements and lenses.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class CameraManager;

namespace scenes {

/// Builds the rig into `scene` (while it is being built): cameras 0 and 1 follow `boat`, camera 3
/// starts highest on a wide view above the sea, and a camera brain joins the scene's render camera
/// (one is made when the scene has none). `solver` (the rope simulation, may be null) is hidden until
/// the opening ends. Registers the director's parameterless operations for scenario scripts
/// ("CameraManager.ActiveIdleCamera", ...) and "CameraManager.HuntCameraSizeSetting" with an int power.
/// Returns the director for the hub's `cameraManager`.
CameraManager* BuildCameraRig(engine::Scene& scene, engine::GameObject* boat, engine::GameObject* solver);

}  // namespace scenes
