#include "scenes/SplashScene.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/publisher/splash/AsyncSceneTransfer.h"
#include "scenes/UiBuilder.h"
#include "scenes/screens/splash/SplashScreen.h"
#include "scenes/screens/splash/SplashValues.h"

namespace scenes {

void BuildSplashScene(engine::Engine& e, const SceneOptions& options) {
    e.RegisterScene(splash::kNextScene, [&e, options] { return GameSceneJob(e, options); });
    engine::Scene& scene = e.NewScene("Splash");
    scene.BeginBuilding();
    UiBuilder b(scene);
    // Behind the overlay, the navy the overlay wears: a load that outlasts the overlay's fade
    // leaves the same colour on screen until the game comes in.
    auto* camera = scene.CreateObject("Main Camera")->AddComponent<engine::render::Camera>();
    camera->backgroundColor = splash::kOverlayColour;
    scene.CreateObject("SceneTransfer")->AddComponent<Brinecove::AsyncSceneTransfer>()->sceneName =
        splash::kNextScene;
    BuildSplashScreen(b);
    scene.FinishBuilding();
}

}  // namespace scenes
