#pragma once
// The target-clear panel: the caught target's picture over rays, five stars (one per target
// level), the reward and an OK button. Values in TargetClearValues.h.

namespace engine {
class GameObject;
}

class UiManager;

namespace scenes {

class UiBuilder;
namespace art {
struct ScenePictures;
struct ScreensPictures;
}  // namespace art

/// Builds the panel (hidden) on `canvas`, fills `ui`'s target-clear fields and its star list, and
/// registers the OK button's operation "UiManager.TargetFishClearOkBtn".
void BuildTargetClearPanel(UiBuilder& b, UiManager& ui, engine::GameObject* canvas,
                           const art::ScenePictures& pictures, const art::ScreensPictures& art);

}  // namespace scenes
