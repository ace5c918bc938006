#pragma once
// A timeline: named tracks of clips over a duration. Scene data, read from a small text file
// (TimelineLoader.h); the director plays it.

#include <memory>
#include <string>
#include <vector>

#include "engine/timeline/TrackAsset.h"

namespace engine::timeline {

struct TimelineAsset {
    std::string name;
    double duration = 0.0;  ///< seconds; every clip ends within it
    std::vector<std::unique_ptr<TrackAsset>> tracks;
};

}  // namespace engine::timeline
