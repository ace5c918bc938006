#pragma once
// The pictures of the sea and the screens, drawn by the program at start: each is a function of a
// few numbers from the screens' values headers. Fish, boat and harpoon pictures have recipes of their
// own; the sky's and the far scenery's are in art/sky.

#include <memory>
#include <vector>

#include "engine/render/Picture.h"

namespace scenes::art {

struct ScenePictures {
    // The world.
    engine::render::Picture sea;         ///< depth gradient with a faint band per level
    engine::render::Picture lightShaft;  ///< a soft beam from the surface
    engine::render::Picture surface;     ///< the bright water line
    engine::render::Picture seabed;      ///< hills at the bottom
    engine::render::Picture bubble;
    // The screens.
    engine::render::Picture panel;  ///< rounded panel with a light shadow
    engine::render::Picture coin;
    engine::render::Picture gear;
    engine::render::Picture close;
    engine::render::Picture switchTrack;
    engine::render::Picture switchKnob;
    engine::render::Picture speaker;
    engine::render::Picture vibration;
    engine::render::Picture facebook;
    engine::render::Picture instagram;
    engine::render::Picture youtube;
};

/// Draws every picture. Takes a few milliseconds; done once when the scene is built.
std::unique_ptr<ScenePictures> MakeScenePictures();

}  // namespace scenes::art
