#pragma once
// The sky and the far scenery as the state dump shows them:
//   sky       {material, blend, clip, clipTime, time, state}: the scene's sky material and its
//             "_Blend"; the sky track's playing clip (null between clips or when none plays), the
//             seconds into it, the director's time on the timeline and its state
//   scenery   {layers: [{name, x, startPosX, length}], drifting: [{name, x, y}]} in creation order

#include <nlohmann/json.hpp>

namespace engine {
class Scene;
}

nlohmann::json DumpSky(const engine::Scene& scene);
nlohmann::json DumpScenery(const engine::Scene& scene);
