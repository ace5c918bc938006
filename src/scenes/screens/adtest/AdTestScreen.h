#pragma once
// The developer build's ad test screen: a button on the settings box opens a panel of buttons
// that try the publisher services by hand (the AdTestScript's operations). Only `--dev` builds it.
// Values in AdTestValues.h.

namespace engine {
class GameObject;
}

namespace scenes {

class UiBuilder;
namespace art {
struct ScenePictures;
}

/// Builds the panel (hidden) on `canvas` and its opening button on `settingsBox`, adds the
/// AdTestScript to `managers` and registers the operations its buttons call.
void BuildAdTestScreen(UiBuilder& b, engine::GameObject* canvas, engine::GameObject* settingsBox,
                       engine::GameObject* managers, const art::ScenePictures& pictures);

}  // namespace scenes
