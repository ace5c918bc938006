#pragma once
// The sky and the far scenery: the two sky materials and the timeline that drives them through a
// day (assets/SkyCycle.timeline, played on a loop by a director), the parallax strips that follow
// the boat (far coast, islands, a cloud bank), the drifting clouds, birds and far ship, and the
// tint that makes the sea and scenery follow the sky.
//
// A timeline file that does not load leaves the day sky up, still, with one error line naming the
// file, the line and the fault; the game plays on.

#include <string>
#include <vector>

namespace engine {
class GameObject;
namespace timeline {
class PlayableDirector;
}
namespace render {
class SkyMaterial;
}
}  // namespace engine

class Parallax;
class MovingObject;
class SkyAmbient;

namespace scenes {

class UiBuilder;

struct SkyInputs {
    engine::GameObject* boat = nullptr;   ///< what the parallax strips follow
    engine::GameObject* world = nullptr;  ///< the sea's scenery: its sprites follow the sky's tint
    std::string assetDir;                 ///< where SkyCycle.timeline is read from
    double startSeconds = 0.0;            ///< where in the cycle the session starts
};

/// What BuildSky made; every pointer lives as long as the scene.
struct Sky {
    engine::timeline::PlayableDirector* director = nullptr;  ///< null when the timeline did not load
    engine::render::SkyMaterial* day = nullptr;
    engine::render::SkyMaterial* night = nullptr;
    SkyAmbient* ambient = nullptr;
    std::vector<Parallax*> layers;
    std::vector<MovingObject*> drifting;
};

Sky BuildSky(UiBuilder& b, const SkyInputs& in);

}  // namespace scenes
