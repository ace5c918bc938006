#pragma once
// The state dump: one JSON object that tools outside the repository read. Members are only ever
// added, never renamed or given a new meaning.
//   frame, time, realtime, timeScale, fixedDeltaTime   the clock
//   prefs                 every key of the device store with its value
//   <ComponentType>       the named fields of each live component type that dumps itself
//   FishData              the 45 catalogue rows
//   objects               every non-pooled scene object a component field references, by field name
//                         ("Class.field" where two classes share a field name): active, rect, text
//   log                   the run's lines {level, text}
//   audio, haptics, links what the recording backends saw
//   cameras               each virtual camera: index, priority, fieldOfView, position, noise gains
//   pool                  idle objects per pool key
//   fish                  active fish per species, and per level their count and lowest/highest y
//   analytics             the analytics SDK: userId; dependencyStatus ("unchecked", "checking", then the
//                         answer's name); events in order {name, parameters [{name, value}], frame,
//                         time}; file, fileFailed; forgotten (pushed out of memory), dropped (refused)
//   attribution           the attribution SDK: userId; revenue [{adPlatform, currency, revenue, adUnitId,
//                         network, placement}] in order; file, fileFailed, forgotten, refused
//   social                the social SDK: initialized, initCalls, activations, ignoredActivations
//   sky, scenery          the sky track and the far scenery (game/scenery/SceneryDump.h)
//   splash                the opening: phase, logoAlpha, overlayAlpha, releasedAt, overlayGoneAt,
//                         load (none, loading, loaded, activated, failed), scene, loadFinishedAt,
//                         switchedAt, slices; times in unscaled seconds, null until they happen
//   lifecycle             paused, audioPaused, hapticsSilenced

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace app {

nlohmann::json BuildState(engine::Engine& engine);

}  // namespace app
